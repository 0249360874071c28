#pragma once
#include <filesystem>
#include <string>

namespace pellow::test_support {

// The whole file as bytes ("" when it cannot be opened).
std::string read_file(const std::filesystem::path& path);
// Replaces the file with `content`, creating its folder.
void write_file(const std::filesystem::path& path, const std::string& content);

}  // namespace pellow::test_support
