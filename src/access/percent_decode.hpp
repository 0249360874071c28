#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pellow {

// Decodes %XX escapes of a URL path. Nullopt for a broken escape or a decoded
// NUL byte, which no file name may hold.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace pellow
