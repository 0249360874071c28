#pragma once
#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace pellow::store {

inline constexpr const char* kStoreLoadFailedText = "读取本地配置失败，请检查数据文件是否损坏。";
// Present in the data folder after a reset: earlier data folders are then no
// longer consulted, so that a reset library stays empty.
inline constexpr const char* kLegacyImportOffMarker = "legacy-import-disabled";

struct LoadAppStoreResponse {
  Json snapshot;  // null when no state file holds one
  std::string app_data_dir;
  std::string media_root;
  std::string builtin_music_root;  // "" when not found
  std::string builtin_icons_root;  // "" when not found
};

Json to_json(const LoadAppStoreResponse& response);

// False once a reset has stopped earlier data folders from being consulted.
bool legacy_import_allowed();

// Takes the first readable snapshot among the current state file, its backup
// and the state files of earlier data folders (after copying their media in).
// A snapshot found anywhere but in the current state file is written to both
// current files. A current file that cannot be read is kept aside under a
// name of its own, never overwritten. Throws StoreError.
LoadAppStoreResponse load_app_store();

// Writes the snapshot as the state file; the previous state file becomes the
// backup. Throws StoreError with the system's text; the files stay as they were.
void save_app_store(const Json& snapshot);
// The same with the state file text already made (serialize_store_payload).
void save_app_store_text(std::string_view state_text);

// Empties the data folder, recreates the media folders, and stops earlier
// data folders from being consulted again. Throws StoreError.
void reset_app_store();

}  // namespace pellow::store
