#pragma once
#include <string>
#include <vector>

#include "platform/folder_picker.hpp"

namespace pellow {

// What the system's file chooser is asked for: files (one or several) or one
// folder, shown under `title`, files narrowed to the filter's MIME types and
// name patterns (none: every file).
struct FilePickRequest {
  std::string title;
  bool folder = false;
  bool multiple = false;
  std::string filter_name;
  std::vector<std::string> mime_types;
  std::vector<std::string> name_patterns;
};

// The system's file chooser. Runs on the main thread and returns only when
// the user has closed it. Failures throw FolderPickerStartError (no chooser
// could be shown) or FolderPickerError, as the folder chooser does.
class FilePicker {
 public:
  virtual ~FilePicker() = default;

  // The chosen paths as the system gives them; empty when the user cancelled.
  virtual std::vector<std::string> choose(const FilePickRequest& request) = 0;
};

}  // namespace pellow
