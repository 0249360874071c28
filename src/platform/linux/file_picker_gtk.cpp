/*
 * Translates a pick request into the setup of the shared chooser dialog and manages the lifetime
 * of the optional filter around that call.
 */
#include "platform/linux/file_picker_gtk.hpp"

#include "platform/linux/chooser_dialog_gtk.hpp"

namespace pellow {

namespace {

GtkFileFilter* filter_of(const FilePickRequest& request) {
  // A null result means no narrowing; folder requests ignore their types and patterns.
  if (request.folder || (request.mime_types.empty() && request.name_patterns.empty())) return nullptr;
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, request.filter_name.c_str());
  for (const auto& type : request.mime_types) gtk_file_filter_add_mime_type(filter, type.c_str());
  // A file is shown when it matches any one of the types or patterns.
  for (const auto& pattern : request.name_patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
  return filter;
}

}  // namespace

GtkFilePicker::GtkFilePicker(ParentWindow parent) : parent_(std::move(parent)) {}

std::vector<std::string> GtkFilePicker::choose(const FilePickRequest& request) {
  ChooserDialogSetup setup;
  setup.title = request.title;
  setup.action = request.folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  setup.accept_label = request.folder ? "选择" : "打开";
  // A folder request yields one folder even when `multiple` is set.
  setup.multiple = request.multiple && !request.folder;
  setup.chosen_noun = request.folder ? "folder" : "file";
  setup.filter = filter_of(request);
  if (!setup.filter) return run_chooser_dialog(parent_ ? parent_() : nullptr, setup, open_);
  // The dialog sinks the filter's floating reference only once it is added.
  g_object_ref_sink(setup.filter);
  // The call can throw before the dialog takes the filter, for example when a chooser is already
  // open, so both paths drop the reference held here.
  try {
    auto chosen = run_chooser_dialog(parent_ ? parent_() : nullptr, setup, open_);
    g_object_unref(setup.filter);
    return chosen;
  } catch (...) {
    g_object_unref(setup.filter);
    throw;
  }
}

}  // namespace pellow
