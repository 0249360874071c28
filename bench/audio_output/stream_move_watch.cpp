// Prints, for every playback stream that appears, how long after its
// appearance the server first showed it on the target output:
//   moved <stream> <milliseconds>
//   never <stream> <milliseconds it lived>   (ended before it was seen there)
// Usage: stream_move_watch <target sink name>; ends on SIGINT or SIGTERM.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Watch {
  pa_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  std::string target;
  std::uint32_t target_index = PA_INVALID_INDEX;
  std::map<std::uint32_t, Clock::time_point> pending;  // appeared, not yet seen on the target
};

Watch watch;

// `data`: when the change event that led to this query arrived.
void on_stream(pa_context*, const pa_sink_input_info* info, int eol, void* data) {
  auto* changed_at = static_cast<Clock::time_point*>(data);
  if (eol != 0) {
    delete changed_at;
    return;
  }
  if (!info) return;
  const auto it = watch.pending.find(info->index);
  if (it == watch.pending.end() || info->sink != watch.target_index) return;
  const double ms = std::chrono::duration<double, std::milli>(*changed_at - it->second).count();
  std::printf("moved %u %.3f\n", info->index, ms);
  std::fflush(stdout);
  watch.pending.erase(it);
}

void on_event(pa_context* c, pa_subscription_event_type_t type, std::uint32_t index, void*) {
  if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
  const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  const Clock::time_point now = Clock::now();
  if (kind == PA_SUBSCRIPTION_EVENT_NEW) watch.pending[index] = now;
  if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
    const auto it = watch.pending.find(index);
    if (it != watch.pending.end()) {
      std::printf("never %u %.3f\n", index, std::chrono::duration<double, std::milli>(now - it->second).count());
      std::fflush(stdout);
      watch.pending.erase(it);
    }
    return;
  }
  // A stream may appear on the target already: its new event is checked too.
  if (watch.pending.count(index))
    pa_operation_unref(pa_context_get_sink_input_info(c, index, on_stream, new Clock::time_point(now)));
}

void on_sink(pa_context* c, const pa_sink_info* info, int eol, void*) {
  if (eol != 0 || !info) return;
  watch.target_index = info->index;
  pa_context_set_subscribe_callback(c, on_event, nullptr);
  pa_operation_unref(pa_context_subscribe(c, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr));
  std::printf("ready\n");
  std::fflush(stdout);
}

void on_state(pa_context* c, void*) {
  const pa_context_state_t state = pa_context_get_state(c);
  if (state == PA_CONTEXT_READY) {
    pa_operation_unref(pa_context_get_sink_info_by_name(c, watch.target.c_str(), on_sink, nullptr));
  } else if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
    pa_mainloop_quit(watch.loop, 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <target sink>\n", argv[0]);
    return 2;
  }
  watch.target = argv[1];
  watch.loop = pa_mainloop_new();
  pa_mainloop_api* api = pa_mainloop_get_api(watch.loop);
  pa_signal_init(api);
  auto stop = [](pa_mainloop_api* a, pa_signal_event*, int, void*) { a->quit(a, 0); };
  pa_signal_new(SIGINT, stop, nullptr);
  pa_signal_new(SIGTERM, stop, nullptr);
  watch.context = pa_context_new(api, "stream move watch");
  pa_context_set_state_callback(watch.context, on_state, nullptr);
  if (pa_context_connect(watch.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return 1;
  int result = 0;
  pa_mainloop_run(watch.loop, &result);
  for (const auto& [index, since] : watch.pending)
    std::printf("never %u %.3f\n", index, std::chrono::duration<double, std::milli>(Clock::now() - since).count());
  std::fflush(stdout);
  pa_context_disconnect(watch.context);
  pa_context_unref(watch.context);
  pa_mainloop_free(watch.loop);
  return result;
}
