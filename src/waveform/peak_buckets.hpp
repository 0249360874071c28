#pragma once
#include <cstddef>
#include <vector>

namespace pellow::waveform {

// The loudness of each of `bucket_count` equal slices of `mono`: the larger of
// the peak and 1.18 x the RMS over at most 511 evenly strided samples, so the
// cost depends on the bucket count, not on the length. `mono` must not be empty.
std::vector<float> bucket_levels(const std::vector<float>& mono, std::size_t bucket_count);

// Levels scaled so the loudest is 1, smoothed twice with the weights
// 1 2 4 2 1 and clamped to 0.04..1. Silence (a loudest level within the
// single-precision epsilon) gives 0.04 everywhere.
std::vector<float> normalised_peaks(const std::vector<float>& levels);

// One pass of the 1 2 4 2 1 smoothing; edges use only the weights inside.
std::vector<float> smooth_once(const std::vector<float>& values);

}  // namespace pellow::waveform
