#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/json.hpp"
#include "file_content.hpp"
#include "temp_folder.hpp"

namespace pellow::share::testing {

using TempDir = test_support::TempFolder;
using test_support::read_file;

std::vector<std::string> folder_entries(const std::filesystem::path& dir);

// Runs a program without a shell; answers its standard output and sets
// `status` to its exit status.
std::string run_program(const std::vector<std::string>& argv, int& status);

// The bundle as decrypt_bundle.py reads it (an independent implementation).
Json decrypt_with_python(const std::filesystem::path& bundle, const std::string& passphrase);

std::string sha256_hex(const std::string& data);
std::string pseudo_random_bytes(std::size_t size, unsigned seed);

inline constexpr const char* kPassphrase = "PellowDesk-Bundle-Key-v2";

}  // namespace pellow::share::testing
