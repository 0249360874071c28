/*
 * Records one or more server sources at once and passes their samples to the sink. The constructor
 * connects the streams and returns only when all are ready, or throws. After that the loop thread
 * does the work: read() empties a stream's buffer, and report_lost() ends delivery once when a
 * stream or the connection fails. The connection's lock guards the state shared with that thread,
 * and libpulse holds it during callbacks.
 */
#include "platform/linux/pulse_running_capture.hpp"

#include <pulse/error.h>
#include <spdlog/spdlog.h>

#include <chrono>

namespace pellow {
namespace {

constexpr std::chrono::milliseconds kStartLimit{3000};
// Fragments small enough that sound reaches the file and the level bars
// promptly, large enough that the capture wakes the process rarely.
constexpr pa_usec_t kFragmentUsec = 40000;
constexpr char kStartFailed[] = "无法打开录音设备，请检查声音设置后重试。";
constexpr char kLost[] = "录音设备已断开，录音已停止。";

}  // namespace

PulseRunningCapture::PulseRunningCapture(std::unique_ptr<PulseConnection> connection, const std::vector<Part>& parts,
                                         int sample_rate, int channels, CaptureSink& sink)
    : connection_(std::move(connection)),
      sink_(sink),
      frame_bytes_(sizeof(std::int16_t) * static_cast<std::size_t>(channels)) {
  // Held for the whole constructor except inside wait_until, so callbacks can run only there. When
  // an exception leaves, the lock is released before connection_ is destroyed, as stopping the
  // loop requires.
  PulseConnection::Lock lock(*connection_);
  const pa_sample_spec sample_spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(sample_rate),
                                   static_cast<std::uint8_t>(channels)};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  // At 48000 Hz in stereo, 40 ms is 7680 bytes. A maxlength of -1 leaves the buffer's upper limit
  // to the server.
  attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kFragmentUsec, &sample_spec));
  pa_context_set_state_callback(
      connection_->context(),
      +[](pa_context* c, void* self) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(c))) static_cast<PulseRunningCapture*>(self)->report_lost();
      },
      this);
  for (const Part& part : parts) {
    // Allocated singly so that the address given to the callbacks stays valid when inputs_ grows.
    auto input = std::make_unique<Input>(Input{this, part.stream});
    input->handle = pa_stream_new(connection_->context(), "录音", &sample_spec, nullptr);
    if (!input->handle) {
      stop_streams();
      throw CaptureError(kStartFailed);
    }
    pa_stream_set_read_callback(
        input->handle,
        +[](pa_stream*, std::size_t, void* in) {
          auto* i = static_cast<Input*>(in);
          i->self->read(*i);
        },
        input.get());
    pa_stream_set_state_callback(
        input->handle,
        +[](pa_stream* s, void* in) {
          if (!PA_STREAM_IS_GOOD(pa_stream_get_state(s))) static_cast<Input*>(in)->self->report_lost();
        },
        input.get());
    // The device is named exactly, and stays the one recorded.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    const int rc = pa_stream_connect_record(input->handle, part.source.c_str(), &attr, flags);
    // Stored before the result is checked, so that stop_streams() releases this stream too. The
    // destructor does not run after a throw from here, so each failure path has to clean up
    // itself.
    inputs_.push_back(std::move(input));
    if (rc < 0) {
      spdlog::error("record stream on {} failed: {}", part.source,
                    pa_strerror(pa_context_errno(connection_->context())));
      stop_streams();
      throw CaptureError(kStartFailed);
    }
  }
  // Running once every stream is ready; given up when one fails.
  const auto settled = [this] {
    bool all_ready = true;
    for (const auto& in : inputs_) {
      const pa_stream_state_t state = pa_stream_get_state(in->handle);
      if (!PA_STREAM_IS_GOOD(state)) return true;
      all_ready = all_ready && state == PA_STREAM_READY;
    }
    return all_ready;
  };
  // The result is not needed: a timeout and a failed stream both show up in the check below.
  connection_->wait_until(settled, kStartLimit);
  bool ready = true;
  for (const auto& in : inputs_) ready = ready && pa_stream_get_state(in->handle) == PA_STREAM_READY;
  if (!ready) {
    spdlog::error("record stream did not start: {}", pa_strerror(pa_context_errno(connection_->context())));
    stop_streams();
    throw CaptureError(kStartFailed);
  }
  // Still under the lock, so no failure can slip in between the check and this line. Sound that
  // came in during the start was dropped by read().
  running_ = true;
}

PulseRunningCapture::~PulseRunningCapture() {
  {
    // Waits for a callback in progress; afterwards the sink is not called again. The lock must be
    // released before the connection goes, and the object must not be destroyed from a sink
    // callback, because the loop thread cannot take this lock.
    PulseConnection::Lock lock(*connection_);
    stop_streams();
  }
  connection_.reset();
}

void PulseRunningCapture::stop_streams() noexcept {
  running_ = false;
  // Callbacks are removed before disconnecting, so a deliberate stop is not reported as a loss.
  // Null handles make a second call harmless.
  pa_context_set_state_callback(connection_->context(), nullptr, nullptr);
  for (auto& in : inputs_) {
    if (!in->handle) continue;
    pa_stream_set_read_callback(in->handle, nullptr, nullptr);
    pa_stream_set_state_callback(in->handle, nullptr, nullptr);
    pa_stream_disconnect(in->handle);
    pa_stream_unref(in->handle);
    in->handle = nullptr;
  }
}

void PulseRunningCapture::read(Input& input) {
  const void* data = nullptr;
  std::size_t bytes = 0;
  while (pa_stream_readable_size(input.handle) > 0) {
    // Zero bytes means an empty buffer, which must not be dropped. A hole has a size but no data
    // and does need the drop below, or the loop would meet it again.
    if (pa_stream_peek(input.handle, &data, &bytes) < 0 || bytes == 0) return;
    const std::size_t frames = bytes / frame_bytes_;
    if (running_ && frames > 0) {
      if (data) {
        // The data belongs to libpulse and is valid only until the drop, so the sink has to use or
        // copy it before returning. 7680 bytes in stereo are 1920 frames.
        sink_.on_pcm(input.stream, static_cast<const std::int16_t*>(data), frames);
      } else {
        // A hole in the server's buffer is heard as silence.
        silence_.assign(bytes / sizeof(std::int16_t), 0);
        sink_.on_pcm(input.stream, silence_.data(), frames);
      }
    }
    pa_stream_drop(input.handle);
  }
}

void PulseRunningCapture::report_lost() {
  // A lost connection can be reported by the context and by each stream; only the first report
  // while running reaches the sink. The streams themselves are released later by the destructor.
  if (!running_ || lost_) return;
  lost_ = true;
  running_ = false;
  spdlog::warn("capture lost: {}", pa_strerror(pa_context_errno(connection_->context())));
  sink_.on_capture_lost(kLost);
}

}  // namespace pellow
