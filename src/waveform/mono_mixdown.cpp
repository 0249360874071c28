#include "waveform/mono_mixdown.hpp"

#include <algorithm>
#include <cmath>

namespace pellow::waveform {

namespace {

// An infinite sample would make every other bucket look silent once the
// levels are scaled to the loudest; it counts as silence instead.
inline float loudness(float sample) { return std::isfinite(sample) ? std::fabs(sample) : 0.0f; }

}  // namespace

void append_mono_means(const float* interleaved, std::size_t sample_count, std::size_t channels,
                       std::vector<float>& mono) {
  channels = std::max<std::size_t>(1, channels);
  for (std::size_t at = 0; at < sample_count; at += channels) {
    const std::size_t group = std::min(channels, sample_count - at);
    float sum = 0.0f;
    for (std::size_t c = 0; c < group; ++c) sum += loudness(interleaved[at + c]);
    mono.push_back(sum / static_cast<float>(group));
  }
}

void append_planar_mono_means(const float* const* planes, std::size_t frames, std::size_t channels,
                              std::vector<float>& mono) {
  if (channels == 0) return;
  const std::size_t first = mono.size();
  mono.resize(first + frames);
  float* out = mono.data() + first;
  // Channel by channel over the whole packet, in the same order per frame
  // as the interleaved form, so both give the same sums.
  for (std::size_t i = 0; i < frames; ++i) out[i] = loudness(planes[0][i]);
  for (std::size_t c = 1; c < channels; ++c) {
    const float* plane = planes[c];
    for (std::size_t i = 0; i < frames; ++i) out[i] += loudness(plane[i]);
  }
  const float count = static_cast<float>(channels);
  for (std::size_t i = 0; i < frames; ++i) out[i] /= count;
}

}  // namespace pellow::waveform
