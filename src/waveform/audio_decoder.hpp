#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pellow::waveform {

// A whole file decoded to one value per frame (the mean absolute sample).
struct MonoSignal {
  std::vector<float> mono;
  std::uint32_t sample_rate = 0;  // of the last decoded packet
};

// Opens, probes (by content, with the file name's extension as a hint),
// picks the default audio track and decodes all of it with gapless trimming.
// Corrupt packets are skipped; every other failure throws WaveformError with
// the text the page is answered. `path` is used as given.
MonoSignal decode_audio_samples(const std::string& path);

}  // namespace pellow::waveform
