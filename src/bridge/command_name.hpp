#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pellow {

// A command name arrives as the JSON text of the page's string, so that a NUL
// or an unpaired surrogate in it survives the trip instead of cutting the
// name short (which would make "get_app_version\u0000evil" run
// get_app_version).

// The name's UTF-8 bytes; none when the text is no JSON string or holds an
// unpaired surrogate, which no command name has.
std::optional<std::string> decode_command_name(std::string_view name_json);

// The JSON string literal of "Command {} not found" with the name exactly as
// sent, unpaired surrogates included.
std::string command_not_found_json(std::string_view name_json);

}  // namespace pellow
