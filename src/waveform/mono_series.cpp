/*
 * Appends values to a chain of fixed blocks, filling the last one before allocating another, so
 * stored values never move.
 */
#include "waveform/mono_series.hpp"

#include <algorithm>
#include <cstring>

namespace pellow::waveform {

void MonoSeries::add(const float* values, std::size_t count) {
  while (count > 0) {
    const std::size_t used = size_ & kBlockMask;
    // With size_ 1048576 and one block, used is 0 and 1 == blocks_.size(), so a second is added.
    if (used == 0 && (size_ >> kBlockBits) == blocks_.size()) {
      blocks_.push_back(std::make_unique_for_overwrite<float[]>(kBlockFrames));
    }
    const std::size_t take = std::min(count, kBlockFrames - used);
    std::memcpy(blocks_.back().get() + used, values, take * sizeof(float));
    size_ += take;
    values += take;
    count -= take;
  }
}

}  // namespace pellow::waveform
