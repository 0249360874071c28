#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellow {

// The whole file at `path`, with the refusals of AudioFileSource::open.
std::vector<std::uint8_t> read_audio_file(std::string_view path);

// The whole file at `path` as Base64 (standard alphabet, padded, one line),
// encoded while it is read so the raw bytes are never held at once.
std::string read_audio_file_as_base64(std::string_view path);

}  // namespace pellow
