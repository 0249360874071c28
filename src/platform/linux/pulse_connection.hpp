#pragma once
#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/thread-mainloop.h>

#include <chrono>
#include <functional>
#include <string>

namespace pellow {

// One connection to the sound server on a threaded main loop of its own.
// Callers hold the loop's lock (`Lock`) while they touch the context or its
// streams; `wait_until` gives the loop thread the lock while it waits.
class PulseConnection {
 public:
  // Connects and waits until the server is ready; false when it is not there
  // within `limit` (the connection is then unusable).
  PulseConnection(const std::string& client_name, std::chrono::milliseconds limit);
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  bool ready() const { return ready_; }
  pa_context* context() const { return context_; }
  pa_threaded_mainloop* loop() const { return loop_; }

  class Lock {
   public:
    explicit Lock(const PulseConnection& c) : loop_(c.loop_) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  // With the lock held: waits until `done` answers true or `limit` passed;
  // answers `done()`.
  bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) const;
  // With the lock held: waits for an operation to end (and releases it).
  bool finish(pa_operation* op, std::chrono::milliseconds limit) const;

 private:
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool ready_ = false;
};

}  // namespace pellow
