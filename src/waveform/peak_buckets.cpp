/*
 * Turns visited samples into a bucket level, and a list of levels into the peaks to draw. Levels
 * are divided by the loudest one, smoothed twice, and only then raised to the floor, so the
 * smoothing works on the real quiet values.
 */
#include "waveform/peak_buckets.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pellow::waveform {
namespace {

constexpr float kRmsGain = 1.18f;
constexpr float kFloor = 0.04f;

}  // namespace

float bucket_level_of(float peak, float sum_squares, std::uint64_t visited) {
  const float rms = std::sqrt(sum_squares / static_cast<float>(visited)) * kRmsGain;
  return std::fmax(rms, peak);
}

std::vector<float> smooth_once(const std::vector<float>& values) {
  static constexpr float kWeights[] = {1.0f, 2.0f, 4.0f, 2.0f, 1.0f};
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(values.size());
  std::vector<float> out(values.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    float sum = 0.0f;
    float weight = 0.0f;
    for (std::ptrdiff_t k = -2; k <= 2; ++k) {
      // For {1, 0, 0} the first output is 4/7, as only weights 4, 2 and 1 fall inside; the middle
      // one is 2/8.
      const std::ptrdiff_t at = i + k;
      if (at < 0 || at >= n) continue;
      sum += kWeights[k + 2] * values[at];
      weight += kWeights[k + 2];
    }
    out[i] = sum / weight;
  }
  return out;
}

std::vector<float> normalised_peaks(const std::vector<float>& levels) {
  float loudest = 0.0f;
  for (float v : levels) loudest = std::fmax(loudest, v);
  // An empty list also leaves loudest at 0 and comes back empty.
  if (!(loudest > std::numeric_limits<float>::epsilon())) return std::vector<float>(levels.size(), kFloor);

  std::vector<float> scaled;
  scaled.reserve(levels.size());
  for (float v : levels) scaled.push_back(std::fmin(1.0f, std::fmax(0.0f, v / loudest)));
  std::vector<float> smoothed = smooth_once(smooth_once(scaled));
  // Smoothing lowers a lone peak: a 1 far from other sound ends at 0.26, so the result need not
  // reach 1.
  for (float& v : smoothed) v = std::fmin(1.0f, std::fmax(kFloor, v));
  return smoothed;
}

}  // namespace pellow::waveform
