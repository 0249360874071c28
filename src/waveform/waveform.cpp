#include "waveform/waveform.hpp"

#include <algorithm>
#include <string>

#include "support/unicode_trim.hpp"
#include "waveform/audio_decoder.hpp"
#include "waveform/mono_series.hpp"
#include "waveform/peak_buckets.hpp"
#include "waveform/streamed_buckets.hpp"
#include "waveform/waveform_error.hpp"

namespace pellow::waveform {

std::size_t effective_bucket_count(std::optional<std::uint64_t> requested) {
  if (!requested) return kDefaultBucketCount;
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(*requested, kMinBucketCount, kMaxBucketCount));
}

namespace {

Waveform answer_of(const std::vector<float>& levels, const DecodedLength& length) {
  Waveform answer;
  answer.duration = static_cast<double>(length.frames) / static_cast<double>(length.sample_rate);
  answer.peaks = normalised_peaks(levels);
  return answer;
}

// Keeps every value, for a file whose length is not known beforehand.
Waveform whole_series_waveform(const std::string& path, std::size_t buckets) {
  MonoSeries series;
  const DecodedLength length = decode_audio_samples(path, [&](std::uint64_t) -> MonoSink& { return series; });
  return answer_of(bucket_levels(series, buckets), length);
}

}  // namespace

Waveform read_audio_waveform(std::string_view raw_path, std::optional<std::uint64_t> bucket_count) {
  const std::string path(support::trim_unicode_whitespace(raw_path));
  if (path.empty()) throw WaveformError("audio path is empty");
  const std::size_t buckets = effective_bucket_count(bucket_count);

  // The values stream into the buckets when the length is known: first the
  // container's word for it, and when that proved wrong, the length just
  // decoded (a second pass, rare: a header that misstates the length).
  std::uint64_t known_frames = 0;
  for (int pass = 0; pass < 2; ++pass) {
    std::optional<StreamedBuckets> streamed;
    MonoSeries series;
    const DecodedLength length = decode_audio_samples(path, [&](std::uint64_t announced) -> MonoSink& {
      const std::uint64_t frames = known_frames ? known_frames : announced;
      if (frames < buckets) return series;
      return streamed.emplace(frames, buckets);
    });
    if (!streamed) return answer_of(bucket_levels(series, buckets), length);
    if (streamed->complete() && length.frames == streamed->frames()) return answer_of(streamed->levels(), length);
    known_frames = length.frames;
  }
  // Two decodes of one file disagreed on its length.
  return whole_series_waveform(path, buckets);
}

}  // namespace pellow::waveform
