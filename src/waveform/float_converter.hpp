#pragma once
#include <vector>

#include "waveform/av_handles.hpp"

namespace pellow::waveform {

// Turns decoded frames of any sample format into interleaved 32-bit floats at
// their own rate and layout (no resampling, no remixing). The converter is
// rebuilt when a stream changes its format or layout midway.
class FloatConverter {
 public:
  FloatConverter() = default;
  ~FloatConverter();
  FloatConverter(const FloatConverter&) = delete;
  FloatConverter& operator=(const FloatConverter&) = delete;

  // Answers the frame's interleaved samples; the view lives until the next call.
  // Throws WaveformError with `error_prefix` when the conversion cannot be set up.
  const std::vector<float>& convert(const AVFrame& frame, const char* error_prefix);

 private:
  void configure(const AVFrame& frame, const char* error_prefix);

  ResamplerHandle resampler_;
  int format_ = -1;
  int rate_ = 0;
  AVChannelLayout layout_{};
  std::vector<float> samples_;
};

// FFmpeg's description of an error code.
std::string av_error_text(int code);

}  // namespace pellow::waveform
