#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellow::support {

// Characters of the Base64 text of `size` bytes (padded).
constexpr std::size_t base64_length(std::size_t size) { return (size + 2) / 3 * 4; }

// Standard alphabet, "=" padding, no line breaks.
std::string encode_base64(const std::uint8_t* data, std::size_t size);

// Writes base64_length(size) characters and then one NUL to `out` (which
// may be the terminator of a std::string sized to end there). Answers the
// characters written. Consecutive calls join cleanly when every call but
// the last encodes a multiple of 3 bytes.
std::size_t encode_base64_into(char* out, const std::uint8_t* data, std::size_t size);

// Strict standard-alphabet Base64 with "=" padding; none for any other text.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace pellow::support
