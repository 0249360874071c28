#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace pellow {

// Unpacks a tar (any compression) or zip archive held in memory into the
// empty folder `into`. Only folders and regular files are taken, by relative
// paths that stay inside `into`; links, devices and paths leaving the folder
// refuse the whole archive. Answers the relative paths of the files written,
// in archive order. Throws UpdateError.
std::vector<std::filesystem::path> unpack_update_archive(std::span<const std::uint8_t> archive,
                                                         const std::filesystem::path& into);

}  // namespace pellow
