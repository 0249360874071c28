/*
 * Adds two 16-bit streams sample by sample. A push queues its piece, works out how many frames may
 * leave and lets emit take them from the front of both queues and pass the sum to the output
 * callback.
 */
#include "recorder/pcm_mixer.hpp"

#include <algorithm>

namespace pellow::recorder {

PcmMixer::PcmMixer(int channels, std::size_t max_lag_frames, Output output)
    : channels_(static_cast<std::size_t>(channels)), max_lag_frames_(max_lag_frames), output_(std::move(output)) {}

void PcmMixer::push(int stream, const std::int16_t* samples, std::size_t frames) {
  auto& queue = pending_[stream == 0 ? 0 : 1];
  queue.insert(queue.end(), samples, samples + frames * channels_);
  const std::size_t a = pending_[0].size() / channels_;
  const std::size_t b = pending_[1].size() / channels_;
  std::size_t ready = std::min(a, b);
  // The stream ahead goes on alone beyond the allowed lag.
  const std::size_t ahead = std::max(a, b);
  // With 1000 frames queued against 200 and a lag of 500, 500 go out: 200 mixed, 300 from the
  // longer stream alone.
  if (ahead > ready + max_lag_frames_) ready = ahead - max_lag_frames_;
  if (ready > 0) emit(ready);
}

void PcmMixer::emit(std::size_t frames) {
  const std::size_t count = frames * channels_;
  mixed_.assign(count, 0);
  for (auto& queue : pending_) {
    // A shorter queue leaves the zeros of mixed_ in place, which is silence.
    const std::size_t take = std::min(count, queue.size());
    for (std::size_t i = 0; i < take; ++i) {
      // Summed as int, so 30000 + 10000 is cut to 32767 instead of wrapping.
      const int sum = mixed_[i] + queue[i];
      mixed_[i] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(take));
  }
  output_(mixed_.data(), frames);
}

void PcmMixer::flush() {
  const std::size_t frames = std::max(pending_[0].size(), pending_[1].size()) / channels_;
  if (frames > 0) emit(frames);
}

void PcmMixer::clear() {
  pending_[0].clear();
  pending_[1].clear();
}

}  // namespace pellow::recorder
