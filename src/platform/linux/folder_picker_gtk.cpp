/*
 * Asks the shared chooser dialog for one folder, which may be created on the spot, and turns an
 * empty list into no value.
 */
#include "platform/linux/folder_picker_gtk.hpp"

#include "platform/linux/chooser_dialog_gtk.hpp"

namespace pellow {

GtkFolderPicker::GtkFolderPicker(ParentWindow parent) : parent_(std::move(parent)) {}

std::optional<std::string> GtkFolderPicker::choose_folder(const std::string& prompt) {
  ChooserDialogSetup setup;
  setup.title = prompt;
  setup.action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  setup.accept_label = "选择";
  setup.create_folders = true;
  setup.chosen_noun = "folder";
  const std::vector<std::string> chosen = run_chooser_dialog(parent_ ? parent_() : nullptr, setup, open_);
  if (chosen.empty()) return std::nullopt;
  // Multiple choice stays off by default, so the first path is the whole answer.
  return chosen.front();
}

}  // namespace pellow
