#pragma once
#include <string>

#include "platform/audio_capture.hpp"

namespace pellow {

// Recording through the PulseAudio protocol (also spoken by PipeWire's
// PulseAudio service). Inputs are the server's sources that are not monitors;
// the system sound is the monitor source of an output (sink). Every listing
// and every capture has a connection of its own, so a capture never waits for
// anything else the application asks of the server.
class PulseAudioCapture final : public AudioCaptureService {
 public:
  explicit PulseAudioCapture(std::string client_name);

  CaptureSourceListing list_sources() override;
  std::unique_ptr<RunningCapture> start(const CaptureRequest& request, CaptureSink& sink) override;

 private:
  std::string client_name_;
};

}  // namespace pellow
