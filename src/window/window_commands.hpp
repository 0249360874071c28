#pragma once
#include <string>

#include "bridge/command_table.hpp"
#include "window/window_host.hpp"

namespace pellow {

struct WindowSize {
  int width;
  int height;
};

struct DisplayModeSizes {
  WindowSize min_size;
  WindowSize size;
};

constexpr DisplayModeSizes kNormalMode{{832, 544}, {944, 608}};
constexpr DisplayModeSizes kMiniMode{{388, 640}, {428, 760}};

// get_app_version, set_always_on_top, toggle_minimize_window and
// set_window_display_mode, all on the window labelled "main".
void register_window_commands(CommandTable& table, WindowHost& host, std::string version);

}  // namespace pellow
