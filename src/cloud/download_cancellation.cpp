/*
 * Keeps one shared atomic flag per download id under a mutex, so a cancel from another thread
 * raises the flag that the download holds; a cancel with no running download waits by id until
 * begin takes it up.
 */
#include "cloud/download_cancellation.hpp"

#include <algorithm>

namespace pellow::cloud {

DownloadCancellation::Flag DownloadCancellation::begin(const std::string& id) {
  auto flag = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(mutex_);
  const auto early = std::find(early_cancels_.begin(), early_cancels_.end(), id);
  if (early != early_cancels_.end()) {
    early_cancels_.erase(early);
    flag->store(true);
  }
  running_[id] = flag;
  return flag;
}

void DownloadCancellation::end(const std::string& id) {
  std::lock_guard lock(mutex_);
  running_.erase(id);
}

void DownloadCancellation::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (const auto it = running_.find(id); it != running_.end()) {
    it->second->store(true);
    return;
  }
  early_cancels_.push_back(id);
  // The oldest id gives way: a 65th waiting cancel pushes out the first.
  if (early_cancels_.size() > kEarlyCancelsKept) early_cancels_.pop_front();
}

}  // namespace pellow::cloud
