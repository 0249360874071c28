#pragma once
#include <pulse/stream.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio_capture.hpp"
#include "platform/linux/pulse_connection.hpp"

namespace pellow {

// The record streams of one capture on a connection of their own; sound is
// handed to the sink on the connection's loop thread as it arrives, in
// fragments of about 40 ms.
class PulseRunningCapture final : public RunningCapture {
 public:
  struct Part {
    CaptureStream stream;
    std::string source;  // the server's source name
  };

  // Throws CaptureError when a stream does not run.
  PulseRunningCapture(std::unique_ptr<PulseConnection> connection, const std::vector<Part>& parts, int sample_rate,
                      int channels, CaptureSink& sink);
  ~PulseRunningCapture() override;

 private:
  struct Input {
    PulseRunningCapture* self;
    CaptureStream stream;
    pa_stream* handle = nullptr;
  };

  void stop_streams() noexcept;
  void read(Input& input);
  void report_lost();

  std::unique_ptr<PulseConnection> connection_;
  CaptureSink& sink_;
  std::size_t frame_bytes_;
  std::vector<std::unique_ptr<Input>> inputs_;
  std::vector<std::int16_t> silence_;
  bool running_ = false;
  bool lost_ = false;
};

}  // namespace pellow
