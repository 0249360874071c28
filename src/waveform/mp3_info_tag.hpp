#pragma once
#include <cstdint>
#include <string_view>

namespace pellow::waveform {

// The frames gapless decoding drops at the end of an MP3, read from the
// encoder's Info/Xing tag in the file's first frame (`head`: the file's
// first bytes); 0 when there is no such tag. Only used to foresee the
// decoded length, so a tag it cannot read costs time, never correctness.
std::uint64_t mp3_end_discard(std::string_view head);

}  // namespace pellow::waveform
