#pragma once
#include <optional>
#include <string>

#include "platform/folder_picker.hpp"

namespace pellow::share {

inline constexpr const char* kExportFolderPrompt = "选择导出目录";

// Shows the folder chooser and answers the chosen folder for the page:
// trimmed, every trailing "/" removed, with "/" separators; nothing when the
// user cancelled or nothing is left (the root folder). Throws ShareError:
// "failed to open folder picker: " and the reason when no chooser could be
// shown, the chooser's own trimmed failure text, or "failed to open folder
// picker" when that is empty.
std::optional<std::string> pick_export_directory(FolderPicker& picker);

// The cleaning step alone, for a path as the chooser gave it.
std::optional<std::string> clean_picked_folder(const std::string& raw);

}  // namespace pellow::share
