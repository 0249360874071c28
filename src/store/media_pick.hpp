#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/json.hpp"
#include "platform/file_picker.hpp"

namespace pellow::store {

// An input's accept text ("audio/*,.mp3") as a chooser filter: the MIME
// types as given, each ".ext" as a name pattern of any letter case.
struct AcceptFilter {
  std::vector<std::string> mime_types;
  std::vector<std::string> extensions;  // lower case, with the dot
};
AcceptFilter parse_accept(std::string_view accept);
// ".mp3" -> "*.[mM][pP]3"
std::string any_case_pattern(std::string_view extension);

// A file the user picked, with its path below the picked folder's parent
// ("Mix/sub/x.mp3") when it came with a folder.
struct PickedMediaFile {
  std::string path;
  std::string relative_path;
};

// The files under `folder` (its sub-folders too, links to folders not
// followed) whose names end in one of `extensions` (any case), in path
// order. Unreadable folders are skipped.
std::vector<PickedMediaFile> list_folder_media(const std::filesystem::path& folder,
                                               const std::vector<std::string>& extensions);

// What the page asks the chooser for.
struct MediaPick {
  std::string title;
  std::string accept;
  bool multiple = false;
  bool folder = false;
};

// Shows the chooser and answers [{path, name, relativePath}]: the picked
// files, or the accepted files of the picked folder (maybe none); null when
// the user cancelled.
// Paths that are not valid UTF-8 cannot be named to the page and are left
// out. Throws StoreError when the chooser cannot be shown or fails.
Json pick_media_files(FilePicker& picker, const MediaPick& pick);

}  // namespace pellow::store
