/*
 * Shows a GTK file chooser and turns what the user picked into local paths. The checks that can
 * refuse a dialog come first, then it is built and run in a nested main loop, and the result is
 * read before the dialog is destroyed. A choice that is not local is held as a failure text until
 * after that, so both outcomes pass the same cleanup.
 */
#include "platform/linux/chooser_dialog_gtk.hpp"

#include "platform/folder_picker.hpp"

namespace pellow {

namespace {

std::vector<std::string> chosen_paths(GtkFileChooser* chooser, const std::string& noun) {
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_files(chooser);
  bool remote = false;
  for (GSList* f = files; f; f = f->next) {
    if (gchar* path = g_file_get_path(G_FILE(f->data))) {
      paths.emplace_back(path);
      g_free(path);
    } else {
      remote = true;
    }
  }
  // The caller owns both the list and its files, so they are released before the throw below.
  g_slist_free_full(files, g_object_unref);
  // One file without a local path rejects the whole choice, even when others have one.
  if (remote) throw FolderPickerError("the chosen " + noun + " is not on a local disk");
  return paths;
}

}  // namespace

std::vector<std::string> run_chooser_dialog(GtkWindow* parent, const ChooserDialogSetup& setup, bool& open) {
  const std::string noun = setup.chosen_noun;
  if (open) throw FolderPickerStartError("a " + noun + " chooser is already open");
  if (gdk_display_get_default() == nullptr) throw FolderPickerStartError("no display is available");

  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(setup.title.c_str(), parent, setup.action, "取消", GTK_RESPONSE_CANCEL,
                                  setup.accept_label, GTK_RESPONSE_ACCEPT, nullptr);
  if (dialog == nullptr) throw FolderPickerStartError("the file chooser could not be created");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_select_multiple(chooser, setup.multiple ? TRUE : FALSE);
  gtk_file_chooser_set_create_folders(chooser, setup.create_folders ? TRUE : FALSE);
  if (setup.filter) gtk_file_chooser_add_filter(chooser, setup.filter);
  // Without a folder GTK opens on "Recent", where no folder can be chosen.
  gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

  // Events handled inside the nested loop may ask for another chooser; the flag, which must
  // outlive the loop, turns that into an error at the top.
  open = true;
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  open = false;

  std::vector<std::string> paths;
  std::string failure;
  // Cancelling or closing the window gives another response, which leaves the paths empty.
  if (response == GTK_RESPONSE_ACCEPT) {
    try {
      paths = chosen_paths(chooser, noun);
    } catch (const FolderPickerError& e) {
      failure = e.what();
    }
  }
  gtk_widget_destroy(dialog);
  if (!failure.empty()) throw FolderPickerError(failure);
  return paths;
}

}  // namespace pellow
