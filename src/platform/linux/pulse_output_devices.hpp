#pragma once
#include <glib.h>
#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <pulse/introspect.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_output/output_device_list.hpp"
#include "audio_output/stream_router.hpp"
#include "platform/output_devices.hpp"

namespace pellow {

// Output choice through the PulseAudio protocol (also spoken by PipeWire's
// PulseAudio service): the server's sinks are the outputs, and every playback
// stream of this process and its children is moved to the chosen sink, new
// ones as soon as the server announces them (and our new audio-graph streams
// brought to full volume then, see stream_volume_reset.hpp). It runs a GLib
// main loop on a thread of its own, so that a busy window thread never delays
// a move (a delayed move is sound heard on the wrong output); callbacks run
// there.
class PulseOutputDevices final : public OutputDeviceService {
 public:
  explicit PulseOutputDevices(std::string client_name);
  ~PulseOutputDevices() override;
  PulseOutputDevices(const PulseOutputDevices&) = delete;
  PulseOutputDevices& operator=(const PulseOutputDevices&) = delete;

  // Starts the service's thread and connects. A server that is not there, or
  // that went away, is tried again every second and at every request.
  void start();

  void list_devices(ListDone done) override;
  void route_to(std::string device_id, RouteDone done) override;
  void on_device_lost(DeviceLost handler) override;
  void on_server_returned(ServerReturned handler) override;

  struct MoveBatch;

 private:
  enum class Phase { Idle, Connecting, Ready, Failed };
  struct RouteRequest {
    std::string id;
    RouteDone done;
  };
  struct Call;

  void run_on_loop(std::function<void()> fn);
  void connect();
  void drop_context();
  void schedule_reconnect();
  void log_failure(const char* what);
  void on_state();
  void on_listed();
  void fail_waiting();
  void answer_list(ListDone done);
  void route_now(std::string id, RouteDone done);
  void route_all(std::shared_ptr<MoveBatch> batch);
  void handle_stream(const pa_sink_input_info& info, const std::shared_ptr<MoveBatch>& batch, bool new_stream);
  void bring_to_full_volume(const pa_sink_input_info& info);
  bool own_stream(const pa_sink_input_info& info) const;
  void on_event(unsigned type, std::uint32_t index);
  void output_removed(std::uint32_t index);
  void query_default();

  static void state_cb(pa_context* c, void* self);
  static void event_cb(pa_context* c, pa_subscription_event_type_t type, std::uint32_t index, void* self);
  static void server_cb(pa_context* c, const pa_server_info* info, void* self);
  static void sink_cb(pa_context* c, const pa_sink_info* info, int eol, void* self);
  static void sink_list_cb(pa_context* c, const pa_sink_info* info, int eol, void* self);
  static void stream_cb(pa_context* c, const pa_sink_input_info* info, int eol, void* call);
  static void move_cb(pa_context* c, int success, void* call);

  std::string client_name_;
  pid_t self_pid_;
  GMainContext* loop_context_;
  GMainLoop* main_loop_;
  std::thread thread_;
  pa_glib_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  Phase phase_ = Phase::Idle;
  bool listed_ = false;
  bool reconnect_pending_ = false;
  bool failure_logged_ = false;  // once per outage, not at every retry
  std::vector<ListDone> waiting_lists_;
  std::vector<RouteRequest> waiting_routes_;
  OutputDeviceList devices_;
  StreamRouter router_;
  DeviceLost lost_;
  ServerReturned returned_;
  // The connection to a server ended since the last one was ready.
  bool server_went_away_ = false;
};

}  // namespace pellow
