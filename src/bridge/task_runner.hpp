/*
 * Declares the interface that takes tasks to run elsewhere, and a pool that serves it with a fixed
 * number of threads.
 */
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pellow {

// Runs task commands off the main thread.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  virtual void run(std::function<void()> task) = 0;
};

class ThreadPool : public TaskRunner {
 public:
  explicit ThreadPool(unsigned workers);
  ~ThreadPool() override;
  void run(std::function<void()> task) override;

 private:
  void work();
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  // Guarded by mutex_, like the queue; a worker leaves only when this is set and the queue is
  // empty.
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace pellow
