#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "waveform/mono_sink.hpp"

namespace pellow::waveform {

struct DecodedLength {
  std::uint64_t frames = 0;       // mono values handed to the sink
  std::uint32_t sample_rate = 0;  // of the last decoded packet
};

// Called once, at the first decoded packet, with the number of frames the
// container announces after gapless trimming (0 when it announces none); it
// answers the sink that takes every value. Only a hint: a header may be
// wrong, so callers compare it with the decoded length.
using MonoSinkChooser = std::function<MonoSink&(std::uint64_t announced_frames)>;

// Opens, probes (by content, with the file name's extension as a hint),
// picks the default audio track and decodes all of it with gapless trimming,
// handing one value per frame (the mean absolute sample) to the chosen sink.
// Corrupt packets are skipped; every other failure throws WaveformError with
// the text the page is answered. `path` is used as given.
DecodedLength decode_audio_samples(const std::string& path, const MonoSinkChooser& choose_sink);

}  // namespace pellow::waveform
