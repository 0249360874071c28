/*
 * Runs the start-up clearing on one background thread and makes sure it is joined before the
 * process ends. The mutex guards the thread handle for starting and joining. Each of the two
 * clearing steps catches its own exceptions, so a failure in the first does not stop the second.
 */
#include "app/leftover_cleanup.hpp"

#include <pthread.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "store/store_paths.hpp"
#include "store/unused_media.hpp"
#include "update/work_folder.hpp"

namespace pellow {
namespace fs = std::filesystem;

namespace {

std::mutex worker_guard;
std::thread worker;

void clear_leftovers(const std::optional<fs::path>& install_root, fs::file_time_type started) {
  try {
    store::move_unused_media(started);
  } catch (const std::exception& e) {
    spdlog::warn("clearing unused media files failed: {}", e.what());
  }
  if (!install_root) return;
  try {
    for (const auto& removed : WorkFolder::remove_abandoned(*install_root, started))
      spdlog::info("removed {} left by an update that did not finish", store::normalize_path(removed));
  } catch (const std::exception& e) {
    spdlog::warn("clearing update work folders failed: {}", e.what());
  }
}

// Registered after the logger exists, so it runs before the logger is torn
// down by exit(): the thread never logs into a destroyed logger.
void join_worker() {
  std::lock_guard<std::mutex> lock(worker_guard);
  if (worker.joinable()) worker.join();
}

}  // namespace

void start_clearing_leftovers(std::optional<fs::path> install_root) {
  std::lock_guard<std::mutex> lock(worker_guard);
  // A finished thread stays joinable until it is joined, so repeated calls do nothing before a
  // wait.
  if (worker.joinable()) return;
  // The static registers the handler once. It runs before the destructor of worker, which would
  // terminate the process if the thread were still joinable.
  static const bool joined_at_exit = std::atexit(join_worker) == 0;
  (void)joined_at_exit;
  // Taken before the thread starts, so a delay in scheduling cannot move the cutoff later.
  const fs::file_time_type started = fs::file_time_type::clock::now();
  worker = std::thread([root = std::move(install_root), started] {
    pthread_setname_np(pthread_self(), "leftovers");
    clear_leftovers(root, started);
  });
}

void wait_for_leftover_clearing() { join_worker(); }

}  // namespace pellow
