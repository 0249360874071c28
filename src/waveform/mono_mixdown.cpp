#include "waveform/mono_mixdown.hpp"

#include <algorithm>
#include <cmath>

namespace pellow::waveform {

void append_mono_means(const float* interleaved, std::size_t sample_count, std::size_t channels,
                       std::vector<float>& mono) {
  channels = std::max<std::size_t>(1, channels);
  for (std::size_t at = 0; at < sample_count; at += channels) {
    const std::size_t group = std::min(channels, sample_count - at);
    float sum = 0.0f;
    for (std::size_t c = 0; c < group; ++c) {
      // An infinite sample would make every other bucket look silent once
      // the levels are scaled to the loudest; it counts as silence instead.
      const float v = interleaved[at + c];
      sum += std::isfinite(v) ? std::fabs(v) : 0.0f;
    }
    mono.push_back(sum / static_cast<float>(group));
  }
}

}  // namespace pellow::waveform
