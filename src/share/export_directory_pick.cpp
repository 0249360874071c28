/*
 * Asks the user for a folder and cleans the answer for the page, turning the chooser's exceptions
 * into ShareError.
 */
#include "share/export_directory_pick.hpp"

#include "share/share_error.hpp"
#include "store/store_paths.hpp"
#include "support/unicode_trim.hpp"
#include "support/utf8_text.hpp"

namespace pellow::share {

namespace {
constexpr const char* kPickerFailedText = "failed to open folder picker";
}

std::optional<std::string> clean_picked_folder(const std::string& raw) {
  std::string text = support::to_valid_utf8(raw);
  // A view into `text`, which must stay alive until the copy on return.
  std::string_view path = support::trim_unicode_whitespace(text);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // "/" loses its only character above and so counts as no folder, while "/music//" has become
  // "/music".
  if (path.empty()) return std::nullopt;
  return store::normalize_path(std::string(path));
}

std::optional<std::string> pick_export_directory(FolderPicker& picker) {
  std::optional<std::string> chosen;
  try {
    chosen = picker.choose_folder(kExportFolderPrompt);
  } catch (const FolderPickerStartError& e) {
    throw ShareError(std::string(kPickerFailedText) + ": " + e.what());
  } catch (const FolderPickerError& e) {
    const std::string text = support::to_valid_utf8(e.what());
    // A failure text made of blanks alone is empty after trimming and gives way to the general
    // text.
    const std::string_view trimmed = support::trim_unicode_whitespace(text);
    throw ShareError(trimmed.empty() ? std::string(kPickerFailedText) : std::string(trimmed));
  }
  if (!chosen) return std::nullopt;
  return clean_picked_folder(*chosen);
}

}  // namespace pellow::share
