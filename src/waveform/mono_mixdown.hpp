#pragma once
#include <cstddef>
#include <vector>

namespace pellow::waveform {

// Appends one value per frame of interleaved samples: the mean of the
// absolute values of its `channels` samples (a short final group is averaged
// over its own length). Absolute values keep opposite-phase channels audible;
// non-finite samples count as silence.
void append_mono_means(const float* interleaved, std::size_t sample_count, std::size_t channels,
                       std::vector<float>& mono);

// The same for planar samples: `planes` holds one array of `frames` samples
// per channel.
void append_planar_mono_means(const float* const* planes, std::size_t frames, std::size_t channels,
                              std::vector<float>& mono);

}  // namespace pellow::waveform
