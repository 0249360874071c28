#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pellow {

// Strict standard-alphabet Base64 with "=" padding; none for any other text.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace pellow
