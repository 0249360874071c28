#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/audio_capture.hpp"
#include "recorder/level_meter.hpp"
#include "recorder/pcm_mixer.hpp"
#include "recorder/recording_session.hpp"

namespace pellow::recorder {

// A recording fed by the sound server's capture: the microphone, the system
// sound or both mixed, encoded as it arrives. While paused the sound is
// dropped, so the file and the count hold only what was recorded. A capture
// that stops by itself (a lost device, a full disk) leaves the recording
// ready to be finished with what it holds; `status` tells why.
class CaptureRecording final : public CaptureSink {
 public:
  struct Status {
    double recorded_ms = 0;
    std::array<std::uint8_t, LevelMeter::kBins> levels{};
    bool paused = false;
    std::string interruption;          // empty while all is well
    std::int64_t first_sample_ms = 0;  // ms since 1970 of the first sample recorded, 0 before
  };

  // Throws RecordingError or CaptureError with a text for the page.
  CaptureRecording(AudioCaptureService& service, const CaptureRequest& request, std::int64_t bitrate);
  ~CaptureRecording() override;
  CaptureRecording(const CaptureRecording&) = delete;
  CaptureRecording& operator=(const CaptureRecording&) = delete;

  void pause();
  void resume();
  Status status() const;
  PcmFormat format() const { return format_; }
  const std::filesystem::path& temporary_path() const { return session_.temporary_path(); }

  // Stops capturing; the file is completed and stored (RecordingError when
  // there is nothing to keep or the save fails).
  SavedRecording finish(std::string_view filename);

  void on_pcm(CaptureStream stream, const std::int16_t* samples, std::size_t frames) override;
  void on_capture_lost(const std::string& reason) override;

 private:
  void stop_capture();
  void record(const std::int16_t* samples, std::size_t frames);

  PcmFormat format_;
  mutable std::mutex mutex_;
  RecordingSession session_;
  LevelMeter meter_;
  PcmMixer mixer_;
  bool mixing_;
  bool paused_ = false;
  std::string interruption_;
  std::int64_t first_sample_ms_ = 0;
  std::unique_ptr<RunningCapture> capture_;
};

}  // namespace pellow::recorder
