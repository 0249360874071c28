#pragma once
#include <stdexcept>
#include <string>

namespace pellow::waveform {

// A failed extraction; its text is what the page is answered.
class WaveformError : public std::runtime_error {
 public:
  explicit WaveformError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace pellow::waveform
