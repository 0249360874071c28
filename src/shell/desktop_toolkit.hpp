#pragma once
#include <memory>

#include "platform/file_picker.hpp"
#include "platform/folder_picker.hpp"
#include "platform/global_hotkeys.hpp"
#include "shell/main_window.hpp"

namespace pellow {

// What start-up needs of the desktop toolkit besides the shell itself, so that
// the start-up order is written without any toolkit call.

// Initialises the toolkit; it takes its own arguments out of argv.
void init_desktop_toolkit(int& argc, char**& argv);

// Key presses arrive on the hotkey service's own connection; they are handled
// in the main loop so that every reaction runs on the main thread.
void watch_hotkey_connection(GlobalHotkeyService& hotkeys);

// The folder chooser, modal over the main window once that exists.
std::unique_ptr<FolderPicker> make_main_window_folder_picker(GtkWindowHost& windows);
// The file chooser of the imports, modal over the main window likewise.
std::unique_ptr<FilePicker> make_main_window_file_picker(GtkWindowHost& windows);

}  // namespace pellow
