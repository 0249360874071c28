/*
 * Moves media files that no saved record mentions out of the media folders into a folder set aside
 * for them; nothing is deleted. The paths named by the state file and its backup are gathered
 * first, then each media sub-folder is listed and compared with them. Doubt leaves a file where it
 * is: an unreadable state file stops the whole run, and files that are recent, of unknown age or
 * still held by a legacy folder are passed over. Failures are logged and not thrown.
 */
#include "store/unused_media.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>

#include "store/app_store.hpp"
#include "store/posix_file.hpp"
#include "store/store_envelope.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "support/rename_without_replacing.hpp"
#include "support/system_error_text.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

namespace {

// A file changed this close to the start may belong to this run: some file
// systems keep modification times to two seconds only.
constexpr auto kStartMargin = std::chrono::seconds(2);

// A missing file and an unreadable one both give nothing; only the unreadable one is logged.
std::optional<Json> stored_snapshot(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  try {
    return read_store_snapshot(read_whole_file(file));
  } catch (const StoreError& e) {
    spdlog::info("unused media: cannot read {}: {}", normalize_path(file), e.what());
    return std::nullopt;
  }
}

// The media paths of the state file and its backup; none when the state file
// itself cannot be read or holds no library.
std::optional<std::set<std::string>> referenced_media_paths() {
  // Nothing is different from an empty set: an empty set means that no file is referred to and all
  // may be moved, nothing means that this cannot be known.
  const auto current = stored_snapshot(store_file());
  if (!current || !current->is_object()) return std::nullopt;
  std::set<std::string> paths;
  collect_media_paths(*current, paths);
  // Files named only by the backup stay too, so that going back to it would still find its media.
  // An unreadable backup is tolerated.
  if (const auto backup = stored_snapshot(backup_store_file())) collect_media_paths(*backup, paths);
  return paths;
}

// A file an earlier data folder holds would come back with the next load's copy.
bool held_by_legacy_folder(const std::vector<fs::path>& legacy_dirs, const std::string& subfolder,
                           const fs::path& name) {
  // The link itself is examined, not its target, so a dangling link in a legacy folder still
  // counts as holding the name.
  return std::any_of(legacy_dirs.begin(), legacy_dirs.end(), [&](const fs::path& dir) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(dir / "media" / subfolder / name, ec));
  });
}

// "a.mp3", then "a (2).mp3", "a (3).mp3"… in `dir`, whichever is free.
std::optional<fs::path> move_without_replacing(const fs::path& from, const fs::path& dir) {
  const fs::path name = from.filename();
  // The rename refuses a taken name in one step, so no file can slip in between a check and the
  // move. Only a taken name leads to the next number; another error would hit the next name as
  // well and ends the attempt. "a.tar.gz" becomes "a.tar (2).gz", as only the last extension is
  // split off.
  for (int n = 1; n < 1000; ++n) {
    const fs::path to =
        dir /
        (n == 1 ? name : fs::path(name.stem().string() + " (" + std::to_string(n) + ")" + name.extension().string()));
    const int error = support::rename_without_replacing(from, to);
    if (error == 0) return to;
    if (error != EEXIST) {
      spdlog::warn("unused media: cannot move {} to {}: {}", normalize_path(from), normalize_path(to),
                   support::os_error_text(error));
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

void collect_media_paths(const Json& value, std::set<std::string>& paths) {
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      // Records are found by this key at any depth, so the layout of the snapshot does not matter.
      // A stored "sounds\x.mp3" is entered as "sounds/x.mp3", the form move_unused_media looks up.
      // A value that is not text is searched like any other member.
      if (key == "mediaPath" && member.is_string()) {
        std::string path = member.get<std::string>();
        std::replace(path.begin(), path.end(), '\\', '/');
        paths.insert(std::move(path));
      } else {
        collect_media_paths(member, paths);
      }
    }
  } else if (value.is_array()) {
    for (const auto& element : value) collect_media_paths(element, paths);
  }
}

std::vector<MovedMediaFile> move_unused_media(fs::file_time_type started) {
  std::vector<MovedMediaFile> moved;
  const auto referenced = referenced_media_paths();
  if (!referenced) return moved;
  // With a start at 10:00:05, a file changed at 10:00:03 or later stays, as a record for it may
  // not be saved yet.
  const fs::file_time_type changed_before = started - kStartMargin;
  const std::vector<fs::path> legacy_dirs = legacy_import_allowed() ? legacy_app_data_dirs() : std::vector<fs::path>{};
  for (const char* subfolder : kMediaSubfolderNames) {
    const fs::path dir = media_root() / subfolder;
    std::error_code ec;
    // Collected first and moved after the listing, because it is unspecified whether a directory
    // iterator notices entries that change while it runs.
    std::vector<fs::path> unused;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& file = it->path();
      std::error_code file_ec;
      // Symbolic links are not followed and so do not count as regular files; they stay, like
      // folders.
      if (!fs::is_regular_file(fs::symlink_status(file, file_ec))) continue;
      if (referenced->count(std::string(subfolder) + "/" + file.filename().string())) continue;
      const auto changed = fs::last_write_time(file, file_ec);
      if (file_ec || changed >= changed_before) continue;
      if (held_by_legacy_folder(legacy_dirs, subfolder, file.filename())) continue;
      unused.push_back(file);
    }
    // A sub-folder that does not exist has nothing to move and is not worth a warning. After
    // another listing error, the files found up to then are still handled.
    if (ec && ec != std::errc::no_such_file_or_directory) {
      spdlog::warn("unused media: cannot list {}: {}", normalize_path(dir), ec.message());
    }
    if (unused.empty()) continue;
    const fs::path aside = app_data_dir() / kUnusedMediaFolderName / subfolder;
    // Reached only when there is something to move, so no empty folders appear. The call also
    // resets the error code left by the listing.
    fs::create_directories(aside, ec);
    if (ec) {
      spdlog::warn("unused media: cannot create {}: {}", normalize_path(aside), ec.message());
      continue;
    }
    for (const fs::path& file : unused) {
      if (auto to = move_without_replacing(file, aside)) {
        spdlog::info("moved media file {} that no record refers to into {}", normalize_path(file), normalize_path(*to));
        // Records the old path in the form the snapshot uses, next to the new place. The new path
        // is moved from here, so the log line has to come before.
        moved.push_back({std::string(subfolder) + "/" + file.filename().string(), std::move(*to)});
      }
    }
  }
  return moved;
}

}  // namespace pellow::store
