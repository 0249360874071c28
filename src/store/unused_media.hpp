#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bridge/json.hpp"

namespace pellow::store {

// The folder of the data folder where media files that no stored record
// refers to are put aside, in the same sub-folders as under "media". The
// user may empty it; nothing in it is read again.
inline constexpr const char* kUnusedMediaFolderName = "unused-media";

// Every text under a key "mediaPath", at any depth of the value, with "\"
// turned into "/": the media files the value refers to.
void collect_media_paths(const Json& value, std::set<std::string>& paths);

struct MovedMediaFile {
  std::string media_path;       // where it was, relative to the media root
  std::filesystem::path moved;  // where it is now
};

// Moves every file of the media sub-folders that neither the state file nor
// its backup refers to, and that was last changed before `started`, into
// kUnusedMediaFolderName: what a killed import, download or recording left
// behind. Nothing is moved when the state file cannot be read (what it refers
// to is then unknown), nor a file that an earlier data folder would copy in
// again. Never deletes a file. Failures are logged and skipped.
std::vector<MovedMediaFile> move_unused_media(std::filesystem::file_time_type started);

}  // namespace pellow::store
