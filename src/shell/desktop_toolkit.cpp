/*
 * Ties start-up to GTK and the GLib main loop. The hotkey watch lets the loop call the service
 * whenever its descriptor becomes readable, and the pickers receive a callback that finds their
 * parent window rather than a fixed pointer.
 */
#include "shell/desktop_toolkit.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "platform/linux/file_picker_gtk.hpp"
#include "platform/linux/folder_picker_gtk.hpp"

namespace pellow {

void init_desktop_toolkit(int& argc, char**& argv) { gtk_init(&argc, &argv); }

void watch_hotkey_connection(GlobalHotkeyService& hotkeys) {
  if (hotkeys.connection_fd() < 0) return;
  // The loop keeps a bare pointer and the source id is dropped, so the service must outlive the
  // loop.
  g_unix_fd_add(
      hotkeys.connection_fd(), G_IO_IN,
      +[](gint, GIOCondition, gpointer data) -> gboolean {
        static_cast<GlobalHotkeyService*>(data)->dispatch_pending();
        return G_SOURCE_CONTINUE;
      },
      &hotkeys);
}

namespace {
GtkWindow* main_gtk_window(GtkWindowHost& windows) {
  GtkWindowHandle* main = windows.main_window();
  return main ? main->gtk() : nullptr;
}
}  // namespace

std::unique_ptr<FolderPicker> make_main_window_folder_picker(GtkWindowHost& windows) {
  return std::make_unique<GtkFolderPicker>([&windows] { return main_gtk_window(windows); });
}

std::unique_ptr<FilePicker> make_main_window_file_picker(GtkWindowHost& windows) {
  return std::make_unique<GtkFilePicker>([&windows] { return main_gtk_window(windows); });
}

}  // namespace pellow
