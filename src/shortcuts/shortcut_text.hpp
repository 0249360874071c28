#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pellow {

// The text without white space at either end (any Unicode white space, so an
// ideographic space typed by an input method goes too).
std::string trim_shortcut_text(std::string_view text);

// The set a synchronisation aims at: every text trimmed, empty ones dropped,
// duplicates collapsed, ascending by bytes.
std::set<std::string> desired_shortcut_set(const std::vector<std::string>& wanted);

}  // namespace pellow
