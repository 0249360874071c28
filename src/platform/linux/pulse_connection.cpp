/*
 * Opens a connection to the sound server on a loop thread of its own and turns its asynchronous
 * answers into waits with a time limit. The constructor leaves by an early return at the first
 * step that fails, so ready_ stays false and the destructor copes with null members. Waiting is
 * done by polling, with the loop's lock released between looks.
 */
#include "platform/linux/pulse_connection.hpp"

#include <pulse/proplist.h>

#include <thread>

namespace pellow {
namespace {

// How long the waiting thread leaves the loop alone between two looks; short
// enough that a start is never noticeably delayed.
constexpr std::chrono::microseconds kPollStep{500};

}  // namespace

PulseConnection::PulseConnection(const std::string& client_name, std::chrono::milliseconds limit) {
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return;
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, client_name.c_str());
  context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), client_name.c_str(), props);
  pa_proplist_free(props);
  if (!context_ || pa_threaded_mainloop_start(loop_) < 0) return;
  Lock lock(*this);
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
  ready_ = wait_until(
               [this] {
                 const pa_context_state_t s = pa_context_get_state(context_);
                 return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
               },
               limit) &&
           pa_context_get_state(context_) == PA_CONTEXT_READY;
}

PulseConnection::~PulseConnection() {
  // The loop thread is stopped first, so no callback runs during the teardown. The caller must not
  // hold the lock here, since the thread may need it to finish. The loop goes last because the
  // context uses its API.
  if (loop_) pa_threaded_mainloop_stop(loop_);
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (loop_) pa_threaded_mainloop_free(loop_);
}

bool PulseConnection::wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pa_threaded_mainloop_unlock(loop_);
    std::this_thread::sleep_for(kPollStep);
    pa_threaded_mainloop_lock(loop_);
  }
  return true;
}

bool PulseConnection::finish(pa_operation* op, std::chrono::milliseconds limit) const {
  if (!op) return false;
  // Ended means no longer running, not that the server agreed. After a timeout the cancel keeps a
  // late answer from calling back into the caller's data.
  const bool ended = wait_until([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, limit);
  if (!ended) pa_operation_cancel(op);
  pa_operation_unref(op);
  return ended;
}

}  // namespace pellow
