#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellow {

// A sound-server input that can be recorded as a microphone (monitors of
// outputs are not among them).
struct CaptureInput {
  std::string id;           // the server's unique name
  std::string description;  // the human name
};

// What a listing found. `available` is false when no sound server answers.
struct CaptureSourceListing {
  bool available = false;
  std::vector<CaptureInput> inputs;
  bool has_output = false;  // an output whose sound can be recorded
};

// What to record: the microphone, the system sound (what an output plays),
// or both, each delivered as its own stream of interleaved signed 16-bit
// samples at `sample_rate` and `channels`.
struct CaptureRequest {
  bool microphone = false;
  std::string input_id;  // empty: the server's default input
  bool system_sound = false;
  std::string output_id;  // empty: the server's default output
  int sample_rate = 48000;
  int channels = 1;
};

// Which stream a piece of captured sound belongs to.
enum class CaptureStream { Microphone = 0, SystemSound = 1 };

// Receives captured sound on the capture's own thread.
class CaptureSink {
 public:
  virtual ~CaptureSink() = default;
  virtual void on_pcm(CaptureStream stream, const std::int16_t* samples, std::size_t frames) = 0;
  // The capture stopped by itself (a device went away, the server quit);
  // `reason` is a Chinese text for the user. Nothing follows.
  virtual void on_capture_lost(const std::string& reason) = 0;
};

// A running capture; destroying it stops it, after which the sink is never
// called again.
class RunningCapture {
 public:
  virtual ~RunningCapture() = default;
};

// Why a capture could not start, in Chinese words for the user.
class CaptureError : public std::runtime_error {
 public:
  explicit CaptureError(const std::string& text) : std::runtime_error(text) {}
};

// The sound server's side of recording. Both calls block (briefly, bounded)
// and may be made from any thread but the one that delivers sound.
class AudioCaptureService {
 public:
  virtual ~AudioCaptureService() = default;
  virtual CaptureSourceListing list_sources() = 0;
  // Answers once every requested stream delivers sound; throws CaptureError.
  virtual std::unique_ptr<RunningCapture> start(const CaptureRequest& request, CaptureSink& sink) = 0;
};

}  // namespace pellow
