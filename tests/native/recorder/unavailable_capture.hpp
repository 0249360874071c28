#pragma once
#include <memory>

#include "platform/audio_capture.hpp"

namespace pellow::test {

// A sound server that is not there: nothing listed, nothing recorded.
class UnavailableCapture final : public AudioCaptureService {
 public:
  CaptureSourceListing list_sources() override { return {}; }
  std::unique_ptr<RunningCapture> start(const CaptureRequest&, CaptureSink&) override {
    throw CaptureError("未连接到系统声音服务，暂时无法录音。");
  }
};

}  // namespace pellow::test
