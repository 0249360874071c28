#include "platform/linux/folder_picker_gtk.hpp"

namespace pellow {

GtkFolderPicker::GtkFolderPicker(ParentWindow parent) : parent_(std::move(parent)) {}

std::optional<std::string> GtkFolderPicker::choose_folder(const std::string& prompt) {
  // The dialog's loop still delivers page commands; a second pick meanwhile
  // would stack a second modal dialog on the first.
  if (open_) throw FolderPickerStartError("a folder chooser is already open");
  if (gdk_display_get_default() == nullptr) throw FolderPickerStartError("no display is available");

  GtkWindow* parent = parent_ ? parent_() : nullptr;
  GtkWidget* dialog = gtk_file_chooser_dialog_new(prompt.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "取消",
                                                  GTK_RESPONSE_CANCEL, "选择", GTK_RESPONSE_ACCEPT, nullptr);
  if (dialog == nullptr) throw FolderPickerStartError("the folder chooser could not be created");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  // Without a folder GTK opens on "Recent", where no folder can be chosen.
  gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

  open_ = true;
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  open_ = false;

  std::optional<std::string> chosen;
  std::string failure;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
      chosen = name;
      g_free(name);
    } else {
      failure = "the chosen folder is not on a local disk";
    }
  }
  gtk_widget_destroy(dialog);
  if (!failure.empty()) throw FolderPickerError(failure);
  return chosen;
}

}  // namespace pellow
