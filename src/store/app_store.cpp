/*
 * Loads, saves and resets the application's state, kept as a main file and a backup in the data
 * folder. Loading walks an ordered list of candidate files and stops at the first one that can be
 * read; a snapshot from a fallback is written back to the current files. Saving replaces the main
 * file through an atomic write that also renews the backup. Resetting wipes the folder and leaves
 * a marker, which later loads check before they look at earlier data folders.
 */
#include "store/app_store.hpp"

#include <spdlog/spdlog.h>

#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "store/atomic_write.hpp"
#include "store/legacy_migration.hpp"
#include "store/media_store.hpp"
#include "store/posix_file.hpp"
#include "store/store_envelope.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

namespace {

struct Candidate {
  fs::path path;
  bool rewrite;  // a snapshot found here is written to the current files
  bool current;  // a file of the current data folder
};

void require_store_dirs() {
  if (auto error = ensure_store_dirs()) throw StoreError(*error);
}

// The order is the priority: main file, backup, then each earlier folder's pair. Only the main
// file needs no rewrite when it supplies the snapshot.
std::vector<Candidate> load_candidates(bool with_legacy) {
  std::vector<Candidate> all{{store_file(), false, true}, {backup_store_file(), true, true}};
  if (with_legacy) {
    for (const auto& dir : legacy_app_data_dirs()) {
      all.push_back({dir / "state.json", true, false});
      all.push_back({dir / "state.backup.json", true, false});
    }
  }
  std::vector<Candidate> unique;
  std::set<std::string> seen;
  for (auto& c : all) {
    // The first entry for a path wins. If an earlier folder is the current one, its files are
    // dropped here and the entries marked `current` stay.
    if (seen.insert(normalize_path(c.path)).second) unique.push_back(std::move(c));
  }
  return unique;
}

// "state.json" -> "state.unreadable-<ms>.json": a name no save or rewrite
// ever writes, so the user can still recover what the file held.
bool keep_unreadable_aside(const fs::path& file) {
  const std::string stem = file.stem().string();
  const std::uint64_t now = unix_time_ms();
  // Tries up to 1000 consecutive numbers, moving on whenever the rename answers false. With the
  // number 5, "state.backup.json" becomes "state.backup.unreadable-5.json".
  for (std::uint64_t ms = now; ms < now + 1000; ++ms) {
    const fs::path aside = file.parent_path() / (stem + ".unreadable-" + std::to_string(ms) + ".json");
    try {
      if (!rename_without_replacing(file, aside)) continue;
      sync_directory(file.parent_path());
      spdlog::warn("kept unreadable store file {} as {}", normalize_path(file), normalize_path(aside));
      return true;
    } catch (const StoreError& e) {
      // The file is still under its old name, so the caller must be told to keep the rewrite away
      // from it.
      spdlog::warn("failed to keep unreadable store file {} aside: {}", normalize_path(file), e.what());
      return false;
    }
  }
  return false;
}

// Takes over a snapshot found in a fallback file. A failure here must not
// cost the user the snapshot that was found, so it is only logged.
void rewrite_current_files(const Json& snapshot, const std::set<fs::path>& untouchable) {
  try {
    require_store_dirs();
    const std::string text = serialize_store_payload(snapshot);
    for (const fs::path& file : {store_file(), backup_store_file()}) {
      if (untouchable.count(file)) continue;
      // No backup is passed, because the loop writes the same text to both files itself.
      write_text_file_atomically(file, text, std::nullopt);
    }
  } catch (const StoreError& e) {
    spdlog::warn("failed to take over store snapshot into {}: {}", normalize_path(app_data_dir()), e.what());
  }
}

std::string root_text(const std::optional<fs::path>& root) { return root ? normalize_path(*root) : std::string(); }

}  // namespace

bool legacy_import_allowed() {
  std::error_code ec;
  return !fs::exists(app_data_dir() / kLegacyImportOffMarker, ec);
}

Json to_json(const LoadAppStoreResponse& r) {
  return Json{{"snapshot", r.snapshot},
              {"appDataDir", r.app_data_dir},
              {"mediaRoot", r.media_root},
              {"builtinMusicRoot", r.builtin_music_root},
              {"builtinIconsRoot", r.builtin_icons_root}};
}

LoadAppStoreResponse load_app_store() {
  require_store_dirs();
  const bool with_legacy = legacy_import_allowed();
  if (with_legacy) migrate_legacy_media(legacy_app_data_dirs(), media_root());

  std::optional<Json> found;
  bool rewrite = false;
  std::vector<std::string> failures;
  // Holds paths exactly as store_file() and backup_store_file() return them, which is what the
  // lookup in rewrite_current_files compares with.
  std::set<fs::path> untouchable;  // unreadable current files that could not be moved aside
  for (const Candidate& candidate : load_candidates(with_legacy)) {
    std::error_code ec;
    if (!fs::exists(candidate.path, ec)) continue;
    try {
      found = read_store_snapshot(read_whole_file(candidate.path));
      rewrite = candidate.rewrite;
      break;
    } catch (const StoreError& e) {
      std::string failure = normalize_path(candidate.path) + ": " + e.what();
      spdlog::warn("failed to read store snapshot from {}", failure);
      failures.push_back(std::move(failure));
      // Files of earlier data folders are left where they are; just the current pair is moved
      // aside, since the rewrite below would replace it.
      if (candidate.current && !keep_unreadable_aside(candidate.path)) untouchable.insert(candidate.path);
    }
  }

  if (found && rewrite) rewrite_current_files(*found, untouchable);
  // Missing files are not failures: with none present, as on a first start, the snapshot is null.
  // An unreadable main file with a readable backup also loads; the error needs at least one
  // unreadable file and no snapshot at all.
  if (!found && !failures.empty()) {
    std::string text = kStoreLoadFailedText;
    for (std::size_t i = 0; i < failures.size(); ++i) text += (i ? " | " : "") + failures[i];
    throw StoreError(text);
  }
  LoadAppStoreResponse response;
  response.snapshot = found ? std::move(*found) : Json(nullptr);
  response.app_data_dir = normalize_path(app_data_dir());
  response.media_root = normalize_path(media_root());
  response.builtin_music_root = root_text(builtin_music_root());
  response.builtin_icons_root = root_text(builtin_icons_root_dir());
  return response;
}

void save_app_store(const Json& snapshot) {
  require_store_dirs();
  // The text is complete before the write starts, so an error while serialising leaves both files
  // as they were.
  write_text_file_atomically(store_file(), serialize_store_payload(snapshot), backup_store_file());
}

void save_app_store_text(std::string_view state_text) {
  require_store_dirs();
  // The text is stored as given; nothing here checks that load_app_store can read it back.
  write_text_file_atomically(store_file(), state_text, backup_store_file());
}

void reset_app_store() {
  const fs::path dir = app_data_dir();
  std::error_code ec;
  // The link itself is examined, not its target, so a dangling link at this path counts as present
  // and is removed.
  if (fs::exists(fs::symlink_status(dir, ec))) {
    fs::remove_all(dir, ec);
    if (ec) throw StoreError(ec.message());
  }
  require_store_dirs();
  // Must follow the wipe, which would delete the marker, and the directory setup, which gives it a
  // folder to go in.
  write_new_file_synced(dir / kLegacyImportOffMarker,
                        "The library was reset: data folders of earlier versions are no longer imported.\n");
  sync_directory(dir);
}

}  // namespace pellow::store
