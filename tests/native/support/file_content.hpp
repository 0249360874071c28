#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace pellow::test_support {

// The whole file as bytes ("" when it cannot be opened).
std::string read_file(const std::filesystem::path& path);
// Replaces the file with `content`, creating its folder.
void write_file(const std::filesystem::path& path, const std::string& content);

// `size` bytes of every value, the same for the same seed.
std::string pseudo_random_bytes(std::size_t size, unsigned seed);

}  // namespace pellow::test_support
