#include "waveform/waveform.hpp"

#include <algorithm>
#include <string>

#include "playback/unicode_trim.hpp"
#include "waveform/audio_decoder.hpp"
#include "waveform/peak_buckets.hpp"
#include "waveform/waveform_error.hpp"

namespace pellow::waveform {

std::size_t effective_bucket_count(std::optional<std::uint64_t> requested) {
  if (!requested) return kDefaultBucketCount;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(*requested, kMinBucketCount, kMaxBucketCount));
}

Waveform read_audio_waveform(std::string_view raw_path, std::optional<std::uint64_t> bucket_count) {
  const std::string path(trim_unicode_whitespace(raw_path));
  if (path.empty()) throw WaveformError("audio path is empty");
  const std::size_t buckets = effective_bucket_count(bucket_count);

  MonoSignal signal = decode_audio_samples(path);
  Waveform answer;
  answer.duration = static_cast<double>(signal.mono.size()) / static_cast<double>(signal.sample_rate);
  answer.peaks = normalised_peaks(bucket_levels(signal.mono, buckets));
  return answer;
}

}  // namespace pellow::waveform
