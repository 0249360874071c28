#pragma once
#include <filesystem>
#include <vector>

namespace pellow::store {

// Copies the media files of earlier data folders into the matching
// sub-folders of `media_root`, never replacing a file that is already there;
// the first folder in the list wins a name. Each copy appears under its final
// name only once complete. Failures are logged and skipped: the load that runs
// this must still read the state files.
void migrate_legacy_media(const std::vector<std::filesystem::path>& legacy_dirs,
                          const std::filesystem::path& media_root);

}  // namespace pellow::store
