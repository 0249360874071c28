#pragma once
#include <filesystem>
#include <vector>

namespace pellow {

// Unpacks the tar (any compression) or zip archive file `archive_file` into
// the empty folder `into`. Only folders and regular files are taken, by relative
// paths that stay inside `into`; links, devices and paths leaving the folder
// refuse the whole archive. Answers the relative paths of the files written,
// in archive order. Throws UpdateError.
std::vector<std::filesystem::path> unpack_update_archive(const std::filesystem::path& archive_file,
                                                         const std::filesystem::path& into);

}  // namespace pellow
