#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace pellow::recorder {

// Mixes two streams of interleaved 16-bit frames that arrive in pieces of
// their own timing (the microphone and the system sound) into one. Frames go
// out as soon as both streams have delivered them; a stream that falls
// further behind than `max_lag_frames` counts as silent for what the other
// one delivered meanwhile, so a stalled device never stops the recording.
class PcmMixer {
 public:
  using Output = std::function<void(const std::int16_t* samples, std::size_t frames)>;

  PcmMixer(int channels, std::size_t max_lag_frames, Output output);

  void push(int stream, const std::int16_t* samples, std::size_t frames);
  // At the end: what either stream delivered and the other did not match
  // goes out too, so the last moments of the stream ahead are kept.
  void flush();
  void clear();

 private:
  void emit(std::size_t frames);

  std::size_t channels_;
  std::size_t max_lag_frames_;
  Output output_;
  std::deque<std::int16_t> pending_[2];
  std::vector<std::int16_t> mixed_;
};

}  // namespace pellow::recorder
