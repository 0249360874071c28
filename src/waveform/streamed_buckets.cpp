/*
 * Reduces a stream of values to bucket levels, holding the running figures of one open bucket at a
 * time. Incoming chunks are cut at bucket ends; reaching an end stores the level and opens the
 * next bucket, so chunk sizes do not affect the result.
 */
#include "waveform/streamed_buckets.hpp"

#include <algorithm>
#include <cmath>

#include "waveform/peak_buckets.hpp"

namespace pellow::waveform {

StreamedBuckets::StreamedBuckets(std::uint64_t frames, std::size_t bucket_count)
    : frames_(frames), bucket_count_(bucket_count) {
  levels_.reserve(bucket_count);
  // Fewer frames than buckets would leave some bucket empty; starting past the last bucket makes
  // add only count.
  if (bucket_count_ > 0 && frames_ >= bucket_count_)
    open_bucket();
  else
    bucket_ = bucket_count_;
}

void StreamedBuckets::open_bucket() {
  const std::uint64_t start = frames_ * bucket_ / bucket_count_;
  // Ten frames in four buckets end at 2, 5, 7 and 10.
  end_ = frames_ * (bucket_ + 1) / bucket_count_;
  stride_ = std::max<std::uint64_t>(1, (end_ - start) / kSamplesPerBucketVisit);
  next_ = start;
  peak_ = 0.0f;
  sum_squares_ = 0.0f;
  visited_ = 0;
}

void StreamedBuckets::close_bucket() {
  levels_.push_back(bucket_level_of(peak_, sum_squares_, visited_));
  ++bucket_;
  if (bucket_ < bucket_count_) open_bucket();
}

void StreamedBuckets::add(const float* values, std::size_t count) {
  while (count > 0) {
    if (bucket_ >= bucket_count_) {
      seen_ += count;  // beyond the announced length: only counted
      return;
    }
    const std::uint64_t take = std::min<std::uint64_t>(count, end_ - seen_);
    const std::uint64_t stop = seen_ + take;
    for (; next_ < stop; next_ += stride_) {
      // next_ counts from the start of the stream, while values[0] is frame seen_.
      const float v = values[next_ - seen_];
      peak_ = std::fmax(peak_, v);
      sum_squares_ += v * v;
      ++visited_;
    }
    seen_ = stop;
    values += take;
    count -= static_cast<std::size_t>(take);
    if (seen_ == end_) close_bucket();
  }
}

}  // namespace pellow::waveform
