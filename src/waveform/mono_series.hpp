#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "waveform/mono_sink.hpp"

namespace pellow::waveform {

// One value per decoded frame for a whole file, kept in fixed blocks so a
// long file is never copied while it grows. Used when the file's length is
// not known before decoding; otherwise the values stream into the buckets.
class MonoSeries : public MonoSink {
 public:
  void add(const float* values, std::size_t count) override;
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  float operator[](std::size_t at) const { return blocks_[at >> kBlockBits][at & kBlockMask]; }

 private:
  static constexpr std::size_t kBlockBits = 20;
  static constexpr std::size_t kBlockFrames = std::size_t{1} << kBlockBits;
  static constexpr std::size_t kBlockMask = kBlockFrames - 1;

  std::vector<std::unique_ptr<float[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace pellow::waveform
