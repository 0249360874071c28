/*
 * Supplies the playback tests with temporary folders, generated bytes and reference base64 from
 * the installed tool. Setup failures throw, so a test cannot go on with a missing file.
 */
#include "test_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace pellow::test {

TempFolder::TempFolder() {
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern then
  // holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "pellow-playback-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload reports a failed removal without throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& content) const {
  std::string p = file(name);
  std::ofstream out(p, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + p);
  return p;
}

std::string coreutils_base64(const std::string& file_path) {
  // -w0 turns off line wrapping. The path is only wrapped in single quotes, so it must not contain
  // one itself.
  std::string command = "base64 -w0 '" + file_path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run base64");
  std::string out;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  if (::pclose(pipe) != 0) throw std::runtime_error("base64 failed for " + file_path);
  return out;
}

std::string every_byte_value() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// The same size and seed give the same bytes on every run, so a failing length can be reproduced.
std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

}  // namespace pellow::test
