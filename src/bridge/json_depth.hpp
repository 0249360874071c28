#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace pellow {

// The deepest nesting of arrays and objects the native side reads or writes.
// A real store snapshot is under ten levels deep; the limit keeps every
// recursive walk of a JSON value (copy, compare, write) far from the stack's
// end on any thread.
inline constexpr std::size_t kMaxJsonDepth = 512;

// "JSON nesting is deeper than 512 levels".
std::string json_depth_error_text();

// True when the JSON text opens more than `limit` arrays and objects inside
// one another. Brackets inside strings do not count; malformed text is left
// for the parser to refuse. One pass, no allocation.
bool text_nesting_exceeds(std::string_view text, std::size_t limit = kMaxJsonDepth);

// The same for a value already in memory, walked without recursion.
bool value_nesting_exceeds(const Json& value, std::size_t limit = kMaxJsonDepth);

}  // namespace pellow
