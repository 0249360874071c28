#pragma once
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pellow::cloud {

// The running cloud downloads by the page's id, so that a cancel from the
// page reaches the download, also one still waiting for a worker.
class DownloadCancellation {
 public:
  using Flag = std::shared_ptr<std::atomic<bool>>;

  // The flag of a download starting now; already raised when its cancel came first.
  Flag begin(const std::string& id);
  void end(const std::string& id);
  // Raises the flag of that download; remembers the id for a while when it
  // has not started yet.
  void cancel(const std::string& id);

 private:
  static constexpr std::size_t kEarlyCancelsKept = 64;
  std::mutex mutex_;
  std::map<std::string, Flag> running_;
  std::deque<std::string> early_cancels_;
};

}  // namespace pellow::cloud
