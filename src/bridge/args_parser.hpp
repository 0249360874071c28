#pragma once
#include <set>
#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace pellow {

// The argument object of one call. Arrays made only of integers 0..255 are kept
// as compact byte values; keys seen twice in one object are remembered by their
// JSON pointer (the later value wins, as in the page's own JSON.parse).
struct ParsedArgs {
  Json root;
  std::set<std::string> duplicate_keys;
};

// Throws std::invalid_argument with the parser's text on malformed JSON.
ParsedArgs parse_args(std::string_view text);

}  // namespace pellow
