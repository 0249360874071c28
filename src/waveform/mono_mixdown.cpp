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
    for (std::size_t c = 0; c < group; ++c) sum += std::fabs(interleaved[at + c]);
    mono.push_back(sum / static_cast<float>(group));
  }
}

}  // namespace pellow::waveform
