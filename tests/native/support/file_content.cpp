/*
 * Reads, writes and generates file content for tests, in binary mode so that bytes stay unchanged.
 */
#include "file_content.hpp"

#include <fstream>
#include <random>
#include <sstream>

namespace pellow::test_support {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  // A bare file name has no parent, so there is no folder to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string pseudo_random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(size, '\0');
  // The standard fixes mt19937's sequence, so a seed gives the same bytes everywhere.
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

}  // namespace pellow::test_support
