#pragma once
#include <filesystem>
#include <vector>

namespace pellow {

// Moves the unpacked files from `staged` into `install_root`, each one by a
// rename that replaces the old file in one step. The old files are kept as
// links in `keep` until every file is in place; any failure puts every
// replaced file back and removes the added ones, so the installation is
// either wholly new or unchanged. `staged` and `keep` must lie on the
// install root's file system. Throws UpdateError.
void install_staged_files(const std::filesystem::path& install_root, const std::filesystem::path& staged,
                          const std::filesystem::path& keep, const std::vector<std::filesystem::path>& files);

}  // namespace pellow
