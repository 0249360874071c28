#pragma once
#include <gtk/gtk.h>

#include <functional>

#include "platform/folder_picker.hpp"

namespace pellow {

// The GTK folder chooser, modal over the window `parent` answers at the time
// of each call (none: a free-standing dialog). Needs an initialised GTK on the
// calling (main) thread; the dialog runs its own loop until it is closed, so
// one pick at a time is allowed.
class GtkFolderPicker : public FolderPicker {
 public:
  using ParentWindow = std::function<GtkWindow*()>;
  explicit GtkFolderPicker(ParentWindow parent = {});

  std::optional<std::string> choose_folder(const std::string& prompt) override;

 private:
  ParentWindow parent_;
  bool open_ = false;
};

}  // namespace pellow
