#include "store/atomic_write.hpp"

#include <sys/stat.h>

#include "store/posix_file.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

namespace {

// A dangling link counts as no state file: there is nothing to back up.
bool target_exists(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The current target becomes the backup in one rename. A hard link shares the
// already synced content without copying it; where links are not possible the
// content is copied and synced instead.
void keep_as_backup(const fs::path& target, const fs::path& backup) {
  const fs::path staged = temporary_path_for(backup);
  remove_if_present(staged);
  sync_file_data(target);
  if (!try_hard_link(target, staged)) write_new_file_synced(staged, read_whole_file(target));
  try {
    rename_replacing(staged, backup);
  } catch (...) {
    remove_if_present(staged);
    throw;
  }
}

}  // namespace

fs::path temporary_path_for(const fs::path& target) {
  fs::path tmp = target;
  tmp.replace_extension("json.tmp");
  return tmp;
}

void write_text_file_atomically(const fs::path& target, std::string_view text, const std::optional<fs::path>& backup) {
  const fs::path tmp = temporary_path_for(target);
  write_new_file_synced(tmp, text);
  try {
    if (backup && target_exists(target)) keep_as_backup(target, *backup);
    rename_replacing(tmp, target);
  } catch (...) {
    remove_if_present(tmp);
    throw;
  }
  sync_directory(target.parent_path());
}

}  // namespace pellow::store
