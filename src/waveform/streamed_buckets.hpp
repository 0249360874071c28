#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "waveform/mono_sink.hpp"

namespace pellow::waveform {

// The bucket statistic of bucket_levels computed while the values stream
// in, for a length known beforehand: the same buckets, strides, visiting
// order and arithmetic, so the levels are identical, without keeping the
// series (4 bytes a frame) in memory.
class StreamedBuckets : public MonoSink {
 public:
  // `frames` must be at least `bucket_count` (the buckets then never overlap).
  StreamedBuckets(std::uint64_t frames, std::size_t bucket_count);

  void add(const float* values, std::size_t count) override;

  // Whether exactly the announced number of values came.
  bool complete() const { return seen_ == frames_; }
  std::uint64_t frames() const { return frames_; }
  const std::vector<float>& levels() const { return levels_; }

 private:
  void open_bucket();
  void close_bucket();

  std::uint64_t frames_;
  std::uint64_t bucket_count_;
  std::uint64_t seen_ = 0;
  std::uint64_t bucket_ = 0;
  std::uint64_t end_ = 0;
  std::uint64_t stride_ = 1;
  std::uint64_t next_ = 0;
  float peak_ = 0.0f;
  float sum_squares_ = 0.0f;
  std::uint64_t visited_ = 0;
  std::vector<float> levels_;
};

}  // namespace pellow::waveform
