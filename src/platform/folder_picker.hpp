#pragma once
#include <optional>
#include <stdexcept>
#include <string>

namespace pellow {

// No chooser could be shown at all (no display, one already open...).
class FolderPickerStartError : public std::runtime_error {
 public:
  explicit FolderPickerStartError(const std::string& text) : std::runtime_error(text) {}
};

// The chooser was shown but ended with a failure; the text may be empty.
class FolderPickerError : public std::runtime_error {
 public:
  explicit FolderPickerError(const std::string& text) : std::runtime_error(text) {}
};

// The system's folder chooser. Runs on the main thread and returns only when
// the user has closed it.
class FolderPicker {
 public:
  virtual ~FolderPicker() = default;

  // The chosen folder's path as the system gives it (not cleaned up), or
  // nothing when the user cancelled. Throws FolderPickerStartError or
  // FolderPickerError.
  virtual std::optional<std::string> choose_folder(const std::string& prompt) = 0;
};

}  // namespace pellow
