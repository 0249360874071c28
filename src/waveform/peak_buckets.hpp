#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellow::waveform {

// The loudness of each of `bucket_count` equal slices of `mono`: the larger of
// the peak and 1.18 x the RMS over at most 511 evenly strided samples, so the
// cost depends on the bucket count, not on the length. `mono` must not be empty.
// `Series` is any random-access list of floats with size().
template <class Series>
std::vector<float> bucket_levels(const Series& mono, std::size_t bucket_count);

// At most this many samples a bucket are visited, times two.
inline constexpr std::uint64_t kSamplesPerBucketVisit = 256;

// The level of one bucket from its visited samples.
float bucket_level_of(float peak, float sum_squares, std::uint64_t visited);

// Levels scaled so the loudest is 1, smoothed twice with the weights
// 1 2 4 2 1 and clamped to 0.04..1. Silence (a loudest level within the
// single-precision epsilon) gives 0.04 everywhere.
std::vector<float> normalised_peaks(const std::vector<float>& levels);

// One pass of the 1 2 4 2 1 smoothing; edges use only the weights inside.
std::vector<float> smooth_once(const std::vector<float>& values);

template <class Series>
std::vector<float> bucket_levels(const Series& mono, std::size_t bucket_count) {
  const std::uint64_t n = mono.size();
  const std::uint64_t b = bucket_count;
  std::vector<float> levels;
  if (n == 0 || b == 0) return levels;
  levels.reserve(bucket_count);
  for (std::uint64_t i = 0; i < b; ++i) {
    const std::uint64_t start = n * i / b;
    const std::uint64_t end = std::min(n, std::max(start + 1, n * (i + 1) / b));
    const std::uint64_t stride = std::max<std::uint64_t>(1, (end - start) / kSamplesPerBucketVisit);
    float peak = 0.0f;
    float sum_squares = 0.0f;
    std::uint64_t visited = 0;
    for (std::uint64_t at = start; at < end; at += stride) {
      const float v = mono[at];
      peak = std::fmax(peak, v);
      sum_squares += v * v;
      ++visited;
    }
    levels.push_back(bucket_level_of(peak, sum_squares, visited));
  }
  return levels;
}

}  // namespace pellow::waveform
