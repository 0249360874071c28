/*
 * Keeps the playback streams of this process tree on the chosen output by following the sound
 * server's events. Public calls are queued to one loop thread, which owns the connection, the
 * device list and the routing state, so these need no lock. Once connected, it subscribes, asks
 * for the default output and lists the sinks; requests that arrive earlier wait in two queues
 * until the list ends or the connection fails. From then on a choice, a new default or a lost
 * output leads to a fresh stream listing, and each stream that needs it is moved by its own
 * request.
 */
#include "platform/linux/pulse_output_devices.hpp"

#include <glib.h>
#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <charconv>
#include <functional>
#include <optional>

#include "audio_output/stream_volume_reset.hpp"
#include "platform/linux/process_ancestry.hpp"

namespace pellow {

// The moves of one routing request: answered once the stream listing has
// ended and every move it started has been confirmed.
struct PulseOutputDevices::MoveBatch {
  explicit MoveBatch(RouteDone d) : done(std::move(d)) {}
  void start_one() { ++outstanding; }
  void settle_one() {
    if (--outstanding == 0 && done) done(error);
  }
  RouteDone done;
  int outstanding = 1;  // the listing itself
  std::optional<std::string> error;
};

// What one libpulse callback needs besides the service.
struct PulseOutputDevices::Call {
  PulseOutputDevices* self;
  std::shared_ptr<MoveBatch> batch;
  // The server announced the stream just now.
  bool new_stream = false;
};

namespace {

// Gives up our reference only; the operation goes on and its callback still comes.
void forget(pa_operation* op) {
  if (op) pa_operation_unref(op);
}

std::string last_error(pa_context* c) { return pa_strerror(pa_context_errno(c)); }

}  // namespace

PulseOutputDevices::PulseOutputDevices(std::string client_name)
    : client_name_(std::move(client_name)),
      self_pid_(getpid()),
      loop_context_(g_main_context_new()),
      main_loop_(g_main_loop_new(loop_context_, FALSE)) {
  loop_ = pa_glib_mainloop_new(loop_context_);
}

PulseOutputDevices::~PulseOutputDevices() {
  if (thread_.joinable()) {
    // Quitting is queued rather than called directly: a quit that came before the new thread had
    // entered g_main_loop_run would be lost and the join would hang.
    run_on_loop([this] {
      drop_context();
      g_main_loop_quit(main_loop_);
    });
    thread_.join();
  }
  // Does nothing when the context is already gone. It has to precede freeing the loop, whose API
  // the context uses.
  drop_context();
  pa_glib_mainloop_free(loop_);
  g_main_loop_unref(main_loop_);
  g_main_context_unref(loop_context_);
}

void PulseOutputDevices::start() {
  // A second start is ignored while the thread exists.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] {
    // Makes this context the default for GLib work begun on this thread, so that its callbacks are
    // dispatched here too.
    g_main_context_push_thread_default(loop_context_);
    g_main_loop_run(main_loop_);
    g_main_context_pop_thread_default(loop_context_);
  });
  run_on_loop([this] { connect(); });
}

// Queued on the service's own loop: no other thread ever touches the
// connection or the lists.
void PulseOutputDevices::run_on_loop(std::function<void()> fn) {
  GSource* source = g_idle_source_new();
  // Idle sources normally have a lower priority and would wait behind other events; at the default
  // priority a request takes its turn with the server's traffic.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  // The function lives on the heap until GLib destroys the source, which frees it through the last
  // argument even if it never ran.
  g_source_set_callback(
      source,
      +[](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, loop_context_);
  g_source_unref(source);
}

void PulseOutputDevices::on_device_lost(DeviceLost handler) { lost_ = std::move(handler); }

void PulseOutputDevices::on_server_returned(ServerReturned handler) { returned_ = std::move(handler); }

void PulseOutputDevices::list_devices(ListDone done) {
  run_on_loop([this, done = std::move(done)]() mutable {
    if (phase_ == Phase::Ready && listed_) return answer_list(std::move(done));
    // Queued before connecting, because connect() can fail at once and then answers whatever is
    // waiting. A connection that is under way, or ready but still listing, is left alone;
    // on_listed() will answer.
    waiting_lists_.push_back(std::move(done));
    if (phase_ != Phase::Connecting && phase_ != Phase::Ready) connect();
  });
}

void PulseOutputDevices::route_to(std::string device_id, RouteDone done) {
  run_on_loop([this, id = std::move(device_id), done = std::move(done)]() mutable {
    // A route needs the complete sink list, since route_now() rejects names it does not find
    // there.
    if (phase_ == Phase::Ready && listed_) return route_now(std::move(id), std::move(done));
    waiting_routes_.push_back(RouteRequest{std::move(id), std::move(done)});
    if (phase_ != Phase::Connecting && phase_ != Phase::Ready) connect();
  });
}

void PulseOutputDevices::connect() {
  // Any earlier context, including one that failed, is released here, and its device list with it.
  drop_context();
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, client_name_.c_str());
  context_ = pa_context_new_with_proplist(pa_glib_mainloop_get_api(loop_), client_name_.c_str(), props);
  pa_proplist_free(props);
  if (!context_) {
    phase_ = Phase::Failed;
    return fail_waiting();
  }
  phase_ = Phase::Connecting;
  pa_context_set_state_callback(context_, state_cb, this);
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    log_failure("sound server unavailable");
    phase_ = Phase::Failed;
    fail_waiting();
    schedule_reconnect();
  }
}

void PulseOutputDevices::log_failure(const char* what) {
  // The flag is cleared when a connection becomes ready, so a server that stays away for a minute
  // of retries gives one warning. The context must still exist, as the error text is read from it.
  if (failure_logged_) return;
  failure_logged_ = true;
  spdlog::warn("{}: {}", what, last_error(context_));
}

// A restarted sound server gets the choice again without the page asking:
// the web view's new streams must not play on the wrong output meanwhile.
// Tried every second: the page's players wait for the server's return to
// play again (a failed local connect costs next to nothing).
void PulseOutputDevices::schedule_reconnect() {
  // One timer at a time, however many failures ask for it.
  if (reconnect_pending_) return;
  reconnect_pending_ = true;
  GSource* source = g_timeout_source_new(1000);
  g_source_set_callback(
      source,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<PulseOutputDevices*>(data);
        self->reconnect_pending_ = false;
        // A request may have connected during the second of waiting; reconnecting then would throw
        // away a good connection. The timer runs once, and a new failure schedules the next.
        if (self->phase_ == Phase::Failed) self->connect();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_source_attach(source, loop_context_);
  g_source_unref(source);
}

void PulseOutputDevices::drop_context() {
  if (!context_) return;
  // The callbacks go before the disconnect, which would otherwise report a terminated context to
  // on_state() and set off a reconnect.
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
  listed_ = false;
  devices_.clear();
}

void PulseOutputDevices::state_cb(pa_context*, void* self) { static_cast<PulseOutputDevices*>(self)->on_state(); }

void PulseOutputDevices::on_state() {
  switch (pa_context_get_state(context_)) {
    case PA_CONTEXT_READY:
      phase_ = Phase::Ready;
      failure_logged_ = false;
      // Subscribed before the sinks are listed, so that an output appearing or vanishing during
      // the listing is not missed.
      pa_context_set_subscribe_callback(context_, event_cb, this);
      forget(pa_context_subscribe(
          context_,
          static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                              PA_SUBSCRIPTION_MASK_SERVER),
          nullptr, nullptr));
      // Answers come in request order: the default is known before the list ends.
      query_default();
      forget(pa_context_get_sink_info_list(context_, sink_list_cb, this));
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      // Set only if the connection had been ready, so a server that was absent from the beginning
      // does not count as returned. The flag survives failed retries until on_listed() uses it.
      // The dead context stays in place until the next connect().
      if (phase_ == Phase::Ready) server_went_away_ = true;
      log_failure("sound server connection ended");
      phase_ = Phase::Failed;
      listed_ = false;
      devices_.clear();
      fail_waiting();
      schedule_reconnect();
      break;
    default:
      break;
  }
}

void PulseOutputDevices::fail_waiting() {
  // The queues are emptied before the handlers run. List requests get a default-built listing and
  // routes get an error text.
  auto lists = std::move(waiting_lists_);
  auto routes = std::move(waiting_routes_);
  waiting_lists_.clear();
  waiting_routes_.clear();
  for (auto& done : lists) done(OutputDeviceListing{});
  for (auto& r : routes) r.done(std::string("sound server unavailable"));
}

void PulseOutputDevices::on_listed() {
  // Set first, because from here on new requests are answered directly. The return of the server
  // is announced last, after the stream listings that restore the routing have been requested.
  listed_ = true;
  auto lists = std::move(waiting_lists_);
  auto routes = std::move(waiting_routes_);
  waiting_lists_.clear();
  waiting_routes_.clear();
  for (auto& done : lists) answer_list(std::move(done));
  for (auto& r : routes) route_now(std::move(r.id), std::move(r.done));
  // Streams that were already playing follow the current choice too.
  route_all(std::make_shared<MoveBatch>(nullptr));
  if (server_went_away_) {
    server_went_away_ = false;
    if (returned_) returned_();
  }
}

void PulseOutputDevices::answer_list(ListDone done) { done(OutputDeviceListing{true, devices_.devices()}); }

void PulseOutputDevices::route_now(std::string id, RouteDone done) {
  // The check comes before the choice, so an unknown id leaves the earlier choice in force. An
  // empty id names no device and goes to the router without a lookup.
  if (!id.empty() && !devices_.contains(id)) return done("output device not found: " + id);
  router_.choose(std::move(id));
  route_all(std::make_shared<MoveBatch>(std::move(done)));
}

void PulseOutputDevices::route_all(std::shared_ptr<MoveBatch> batch) {
  // Once the request is accepted, stream_cb owns the Call. If it is refused no callback will come,
  // so the Call is freed here and the listing's own count is settled, which lets the batch report
  // its error.
  auto* call = new Call{this, batch};
  pa_operation* op = pa_context_get_sink_input_info_list(context_, stream_cb, call);
  if (op) return pa_operation_unref(op);
  delete call;
  batch->error = "sound server refused the stream list: " + last_error(context_);
  batch->settle_one();
}

bool PulseOutputDevices::own_stream(const pa_sink_input_info& info) const {
  // The process id arrives as text in the stream's properties. "4321" is parsed and checked
  // against our process tree; a missing value, "abc" or "0" means the stream is not ours and is
  // left where it is.
  const char* text = info.proplist ? pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
  if (!text) return false;
  pid_t pid = 0;
  const char* end = text + std::char_traits<char>::length(text);
  if (std::from_chars(text, end, pid).ec != std::errc() || pid <= 0) return false;
  return is_same_or_descendant(pid, self_pid_);
}

void PulseOutputDevices::handle_stream(const pa_sink_input_info& info, const std::shared_ptr<MoveBatch>& batch,
                                       bool new_stream) {
  const bool own = own_stream(info);
  const char* role = info.proplist ? pa_proplist_gets(info.proplist, PA_PROP_MEDIA_ROLE) : nullptr;
  // Decided apart from the routing, so a stream that already plays on the right output is still
  // brought to full volume.
  if (needs_full_volume(own, new_stream, role ? role : "")) bring_to_full_volume(info);
  if (!router_.needs_move(own, devices_.id_at(info.sink))) return;
  // Counted before the request is sent, while the listing still holds its own count, so the batch
  // cannot reach zero in between.
  if (batch) batch->start_one();
  pa_operation* op = pa_context_move_sink_input_by_name(context_, info.index, router_.target().c_str(), move_cb,
                                                        new Call{this, batch});
  if (op) return pa_operation_unref(op);
  spdlog::warn("moving stream {} failed: {}", info.index, last_error(context_));
  if (batch) {
    batch->error = "failed to move a stream: " + last_error(context_);
    batch->settle_one();
  }
}

void PulseOutputDevices::bring_to_full_volume(const pa_sink_input_info& info) {
  // Leaves streams without a volume, with a fixed one or already at 100%. The last case also means
  // that the change event caused by our own setting does not lead to another.
  if (!info.has_volume || !info.volume_writable || pa_cvolume_is_norm(&info.volume)) return;
  pa_cvolume full;
  // Sets each channel to 100%; the channel count has to match the stream's, for example 2 for
  // stereo.
  pa_cvolume_reset(&full, info.volume.channels);
  forget(pa_context_set_sink_input_volume(context_, info.index, &full, nullptr, nullptr));
}

void PulseOutputDevices::stream_cb(pa_context*, const pa_sink_input_info* info, int eol, void* data) {
  auto* call = static_cast<Call*>(data);
  // libpulse calls once per stream and then once with eol set, positive at the end and negative on
  // an error such as a stream that is already gone. The Call must live until then because the
  // calls share it.
  if (eol != 0) {
    if (call->batch) call->batch->settle_one();
    delete call;
    return;
  }
  if (info) call->self->handle_stream(*info, call->batch, call->new_stream);
}

void PulseOutputDevices::move_cb(pa_context* c, int success, void* data) {
  // A move is answered once, so the Call is freed on leaving, whatever the result.
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  // A stream that ended between the listing and its move is no failure.
  if (!success && pa_context_errno(c) != PA_ERR_NOENTITY) {
    spdlog::warn("moving a stream failed: {}", last_error(c));
    if (call->batch) call->batch->error = "failed to move a stream: " + last_error(c);
  }
  if (call->batch) call->batch->settle_one();
}

void PulseOutputDevices::query_default() { forget(pa_context_get_server_info(context_, server_cb, this)); }

void PulseOutputDevices::server_cb(pa_context*, const pa_server_info* info, void* data) {
  auto* self = static_cast<PulseOutputDevices*>(data);
  if (!info) return;
  const bool follow = self->router_.set_default_output(info->default_sink_name ? info->default_sink_name : "");
  // Before the first listing has ended nothing is moved here; on_listed() routes all streams then,
  // with the new default already known to the router.
  if (follow && self->listed_) self->route_all(std::make_shared<MoveBatch>(nullptr));
}

void PulseOutputDevices::sink_cb(pa_context*, const pa_sink_info* info, int eol, void* data) {
  // Serves both the full listing and the lookup of a single sink after an event. Entries are
  // stored by the server's index because removal events carry nothing else.
  if (eol != 0 || !info) return;
  static_cast<PulseOutputDevices*>(data)->devices_.put(
      info->index, OutputDevice{info->name ? info->name : "", info->description ? info->description : ""});
}

void PulseOutputDevices::sink_list_cb(pa_context* c, const pa_sink_info* info, int eol, void* data) {
  sink_cb(c, info, eol, data);
  // A listing that ends with an error also counts as ended, with the sinks received so far.
  if (eol != 0) static_cast<PulseOutputDevices*>(data)->on_listed();
}

void PulseOutputDevices::event_cb(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* data) {
  static_cast<PulseOutputDevices*>(data)->on_event(type, index);
}

void PulseOutputDevices::on_event(unsigned type, std::uint32_t index) {
  // The type packs what changed and how into one number: 0x12 is a change (0x10) of a sink input
  // (0x02), and 0x20 is the removal of a sink (0x00).
  const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const unsigned kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT && kind != PA_SUBSCRIPTION_EVENT_REMOVE) {
    // A new stream: the earliest moment it can be moved, before most of its
    // sound. A changed one may have been moved away by someone else (the
    // server's restore module putting it back on an output that returned).
    forget(pa_context_get_sink_input_info(context_, index, stream_cb,
                                          new Call{this, nullptr, kind == PA_SUBSCRIPTION_EVENT_NEW}));
  } else if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE)
      output_removed(index);
    else
      forget(pa_context_get_sink_info_by_index(context_, index, sink_cb, this));
  } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
    query_default();
  }
}

void PulseOutputDevices::output_removed(std::uint32_t index) {
  // The removed entry is kept, since the server can no longer be asked for the name of an output
  // that is gone. An unknown index, or an output whose loss does not concern the router, ends
  // here.
  std::optional<OutputDevice> gone = devices_.remove(index);
  if (!gone || !router_.output_removed(gone->id)) return;
  spdlog::warn("audio output {} went away; following the default output", gone->id);
  // The moves are requested before the handler hears of the loss, so the sound is already on its
  // way to another output.
  if (listed_) route_all(std::make_shared<MoveBatch>(nullptr));
  if (lost_) lost_(*gone);
}

}  // namespace pellow
