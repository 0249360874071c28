#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace pellow::store {

// Writes the text as one JSON string literal: the quotation mark, the reverse
// solidus and control characters below U+0020 escaped, everything else as
// UTF-8 (bytes that are not UTF-8 become U+FFFD). Answers the failure text
// when the stream fails.
std::optional<std::string> write_json_string(std::ostream& out, std::string_view text);

}  // namespace pellow::store
