#pragma once
#include <cstddef>

namespace pellow::waveform {

// Where the decoder puts the mono values of each decoded packet, in order.
class MonoSink {
 public:
  virtual ~MonoSink() = default;
  virtual void add(const float* values, std::size_t count) = 0;
};

}  // namespace pellow::waveform
