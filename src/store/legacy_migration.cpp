/*
 * Goes through the old data folders in list order and copies each regular file whose name is still
 * free in the matching new sub-folder. A copy is staged in the target folder and gets its name
 * last. Errors are logged where they occur, and the walk goes on with the next file, sub-folder or
 * folder.
 */
#include "store/legacy_migration.hpp"

#include <spdlog/spdlog.h>

#include <system_error>

#include "store/posix_file.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "support/staged_file.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

namespace {

void warn(const fs::path& path, const std::string& error) {
  spdlog::warn("failed to migrate legacy media {}: {}", normalize_path(path), error);
}

void copy_one(const fs::path& source, const fs::path& target_dir, const std::string& name) {
  support::StagedFile copy(target_dir, throw_system_error);
  copy.copy_from(source);
  // The content goes to disk before the name exists, so that a crash cannot leave the name on half
  // a file.
  copy.sync();
  copy.publish_as(name);  // false: the same name arrived meanwhile, and it wins
}

// Answers whether anything was copied.
bool migrate_subfolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) {
    warn(to, ec.message());
    return false;
  }
  fs::directory_iterator it(from, ec);
  if (ec) {
    warn(from, ec.message());
    return false;
  }
  bool copied = false;
  // A failed increment turns the iterator into the end iterator, so the loop stops and `ec` is
  // reported below it. The checks inside use their own error codes to leave `ec` to the walk.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path source = it->path();
    std::error_code kind_ec;
    if (!fs::is_regular_file(source, kind_ec)) continue;  // follows links; folders are not entered
    const std::string name = source.filename().string();
    std::error_code exists_ec;
    // Looks at the entry itself, so even a link that leads nowhere counts as a taken name.
    if (fs::exists(fs::symlink_status(to / name, exists_ec))) continue;
    try {
      copy_one(source, to, name);
      copied = true;
    } catch (const StoreError& e) {
      warn(source, e.what());
    }
  }
  if (ec) warn(from, ec.message());
  return copied;
}

}  // namespace

void migrate_legacy_media(const std::vector<fs::path>& legacy_dirs, const fs::path& media_root) {
  for (const auto& legacy : legacy_dirs) {
    const fs::path legacy_media = legacy / "media";
    std::error_code ec;
    if (!fs::is_directory(legacy_media, ec)) continue;
    for (const char* sub : kMediaSubfolderNames) {
      if (!fs::is_directory(legacy_media / sub, ec)) continue;
      // The folder is synced once for all its copies, and not when nothing was added.
      if (!migrate_subfolder(legacy_media / sub, media_root / sub)) continue;
      try {
        sync_directory(media_root / sub);
      } catch (const StoreError& e) {
        warn(media_root / sub, e.what());
      }
    }
  }
}

}  // namespace pellow::store
