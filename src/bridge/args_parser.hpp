#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace pellow {

// Keys given twice in one object, kept along the path of the objects and
// arrays that hold them (an array element's segment is its position as
// decimal text). Only paths that lead to a duplicate exist, so the tree costs
// nothing for ordinary arguments.
struct DuplicateKeys {
  std::set<std::string, std::less<>> keys;  // repeated keys of this object
  std::map<std::string, std::unique_ptr<DuplicateKeys>, std::less<>> children;

  const DuplicateKeys* child(std::string_view segment) const;
  DuplicateKeys& child_or_new(std::string_view segment);
};

// The argument object of one call. Arrays made only of integers 0..255 are kept
// as compact byte values; the later of two equal keys wins, as in the page's
// own JSON.parse, and the repetition is remembered in `duplicates`.
struct ParsedArgs {
  Json root;
  DuplicateKeys duplicates;
};

// Throws std::invalid_argument with the parser's text on malformed JSON, and
// with the depth text for nesting deeper than kMaxJsonDepth.
ParsedArgs parse_args(std::string_view text);

}  // namespace pellow
