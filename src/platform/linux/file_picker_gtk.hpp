#pragma once
#include <gtk/gtk.h>

#include <functional>

#include "platform/file_picker.hpp"

namespace pellow {

// The GTK file chooser, modal over the window `parent` answers at the time of
// each call (none: a free-standing dialog). Needs an initialised GTK on the
// calling (main) thread; one pick at a time.
class GtkFilePicker : public FilePicker {
 public:
  using ParentWindow = std::function<GtkWindow*()>;
  explicit GtkFilePicker(ParentWindow parent = {});

  std::vector<std::string> choose(const FilePickRequest& request) override;

 private:
  ParentWindow parent_;
  bool open_ = false;
};

}  // namespace pellow
