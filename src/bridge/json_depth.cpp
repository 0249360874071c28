/*
 * Measures how deeply arrays and objects nest, in raw text or in a built value, without recursion,
 * so that the check itself cannot exhaust the stack.
 */
#include "bridge/json_depth.hpp"

#include <utility>
#include <vector>

namespace pellow {

std::string json_depth_error_text() {
  return "JSON nesting is deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

bool text_nesting_exceeds(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and expose its brackets.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        // A stray closer at depth zero is ignored, since the unsigned count would wrap around.
        if (depth) --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

bool value_nesting_exceeds(const Json& value, std::size_t limit) {
  // Each entry is a container and the depth at which it stands.
  std::vector<std::pair<const Json*, std::size_t>> pending;
  // The outermost container counts as level 1: with a limit of 1, [] passes and [[]] exceeds it.
  if (value.is_structured()) pending.emplace_back(&value, 1);
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (depth > limit) return true;
    for (const auto& child : *node) {
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
  }
  return false;
}

}  // namespace pellow
