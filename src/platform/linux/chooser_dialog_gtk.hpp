#pragma once
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace pellow {

struct ChooserDialogSetup {
  std::string title;
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept_label = "打开";
  bool multiple = false;
  bool create_folders = false;
  GtkFileFilter* filter = nullptr;   // taken over by the dialog; none: every file
  const char* chosen_noun = "file";  // in the failure texts: "folder" or "file"
};

// Runs one modal GTK file chooser over `parent` (none: free-standing) in its
// own loop and answers the chosen local paths, empty when the user cancelled.
// `open` guards against a second dialog stacked on the first while the loop
// still delivers page commands. Throws FolderPickerStartError when no dialog
// can be shown and FolderPickerError when a choice is not on a local disk.
std::vector<std::string> run_chooser_dialog(GtkWindow* parent, const ChooserDialogSetup& setup, bool& open);

}  // namespace pellow
