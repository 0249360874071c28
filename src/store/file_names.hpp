#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pellow::store {

// A user's file name made safe to store inside one media sub-folder: blanks
// trimmed, path separators, reserved and control characters turned into "_",
// leading and trailing dots removed. Never empty ("asset.bin" then).
std::string sanitize_filename(std::string_view name);

// The name cut to at most max_bytes at a character boundary, keeping a short
// extension, so that file systems with a name limit still take it.
std::string shorten_file_name(std::string_view name, std::size_t max_bytes);

}  // namespace pellow::store
