#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pellow::waveform {

inline constexpr std::size_t kDefaultBucketCount = 640;
inline constexpr std::size_t kMinBucketCount = 96;
inline constexpr std::size_t kMaxBucketCount = 2048;

struct Waveform {
  double duration = 0;       // seconds: decoded frames / sample rate
  std::vector<float> peaks;  // one value in 0.04..1 per bucket, in time order
};

// 640 when not given, else the request clamped to 96..2048.
std::size_t effective_bucket_count(std::optional<std::uint64_t> requested);

// Decodes the whole file at `path` (surrounding Unicode white space removed)
// and answers its duration and smoothed bucket peaks. Throws WaveformError.
Waveform read_audio_waveform(std::string_view path, std::optional<std::uint64_t> bucket_count);

}  // namespace pellow::waveform
