#include "recorder/capture_recording.hpp"

#include <chrono>

#include "recorder/recording_error.hpp"
#include "recorder/recording_files.hpp"

namespace pellow::recorder {
namespace {

constexpr char kEncoderStopped[] = "录音编码失败，录音已停止，已录下的部分会在结束时保存。";
// How far one mixed stream may run ahead of the other before that one counts
// as silent: more than the server's fragments ever differ, far less than
// anyone would notice as a gap.
constexpr int kMaxMixLagMs = 300;

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

CaptureRecording::CaptureRecording(AudioCaptureService& service, const CaptureRequest& request, std::int64_t bitrate)
    : format_{request.sample_rate, request.channels},
      session_(format_, bitrate),
      meter_(request.channels),
      mixer_(request.channels, static_cast<std::size_t>(request.sample_rate) * kMaxMixLagMs / 1000,
             [this](const std::int16_t* samples, std::size_t frames) { record(samples, frames); }),
      mixing_(request.microphone && request.system_sound) {
  auto capture = service.start(request, *this);
  std::lock_guard lock(mutex_);
  capture_ = std::move(capture);
}

CaptureRecording::~CaptureRecording() { stop_capture(); }

// The capture is ended outside the lock: its thread may be waiting for it.
void CaptureRecording::stop_capture() {
  std::unique_ptr<RunningCapture> capture;
  {
    std::lock_guard lock(mutex_);
    capture = std::move(capture_);
  }
  capture.reset();
}

void CaptureRecording::on_pcm(CaptureStream stream, const std::int16_t* samples, std::size_t frames) {
  std::lock_guard lock(mutex_);
  if (paused_ || !interruption_.empty()) return;
  if (mixing_) {
    mixer_.push(static_cast<int>(stream), samples, frames);
  } else {
    record(samples, frames);
  }
}

// With the lock held.
void CaptureRecording::record(const std::int16_t* samples, std::size_t frames) {
  if (!interruption_.empty()) return;
  if (first_sample_ms_ == 0) {
    // The first sample of a piece was heard a piece's length before it arrived.
    first_sample_ms_ =
        now_ms() - static_cast<std::int64_t>(frames * 1000 / static_cast<std::size_t>(format_.sample_rate));
  }
  meter_.add(samples, frames);
  if (!session_.append_samples(samples, frames))
    interruption_ = session_.out_of_space() ? kDiskFullStopped : kEncoderStopped;
}

void CaptureRecording::on_capture_lost(const std::string& reason) {
  std::lock_guard lock(mutex_);
  if (interruption_.empty()) interruption_ = reason;
}

void CaptureRecording::pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
  mixer_.clear();
  meter_.clear();
}

void CaptureRecording::resume() {
  std::lock_guard lock(mutex_);
  paused_ = false;
}

CaptureRecording::Status CaptureRecording::status() const {
  std::lock_guard lock(mutex_);
  Status s;
  s.recorded_ms = session_.recorded_seconds() * 1000.0;
  s.levels = meter_.spectrum();
  s.paused = paused_;
  s.interruption = interruption_;
  s.first_sample_ms = first_sample_ms_;
  return s;
}

SavedRecording CaptureRecording::finish(std::string_view filename) {
  stop_capture();
  std::lock_guard lock(mutex_);
  if (mixing_ && !paused_) mixer_.flush();
  return session_.finish(filename);
}

}  // namespace pellow::recorder
