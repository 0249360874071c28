/*
 * Registers the page's window commands, which run on the main thread and look the window up on
 * each call. A missing window or a failed operation becomes a CommandError, except when pinning,
 * which ignores both.
 */
#include "window/window_commands.hpp"

#include "bridge/command_error.hpp"

namespace pellow {
namespace {

constexpr const char* kMainWindow = "main";

WindowHandle& require_main(WindowHost& host) {
  WindowHandle* w = host.find_window(kMainWindow);
  if (!w) throw CommandError("main window not found");
  return *w;
}

// A shell failure inside a command answers the shell's own text.
template <typename Fn>
void window_step(Fn&& fn) {
  // Only WindowError is translated; other exceptions pass through unchanged.
  try {
    fn();
  } catch (const WindowError& e) {
    throw CommandError(e.what());
  }
}

}  // namespace

void register_window_commands(CommandTable& table, WindowHost& host, std::string version) {
  // The lambda holds its own copy of the version, whereas the others keep a reference to host,
  // which must outlive the table's commands.
  table.add("get_app_version", CommandThread::Main, [version](CommandArgs&) { return Json(version); });

  table.add("set_always_on_top", CommandThread::Main, [&host](CommandArgs& args) {
    const bool value = args.boolean("value");
    if (WindowHandle* w = host.find_window(kMainWindow)) {
      try {
        w->set_always_on_top(value);
      } catch (const WindowError&) {
        // Pinning is best effort: the page keeps its own pin state.
      }
    }
    return Json(nullptr);
  });

  table.add("toggle_minimize_window", CommandThread::Main, [&host](CommandArgs&) {
    WindowHandle& w = require_main(host);
    bool minimized = false;
    // Each operation has its own step, and the first failure ends the command, leaving earlier
    // steps in effect.
    window_step([&] { minimized = w.is_minimized(); });
    if (minimized) {
      window_step([&] { w.unminimize(); });
      window_step([&] { w.show(); });
      window_step([&] { w.set_focus(); });
    } else {
      window_step([&] { w.minimize(); });
    }
    return Json(nullptr);
  });

  table.add("set_window_display_mode", CommandThread::Main, [&host](CommandArgs& args) {
    const bool mini = args.boolean("mini");
    WindowHandle& w = require_main(host);
    const DisplayModeSizes& mode = mini ? kMiniMode : kNormalMode;
    window_step([&] {
      if (w.is_maximized()) w.unmaximize();
    });
    // The minimum goes first: switching to mini asks for a width of 428, below the normal minimum
    // of 832.
    window_step([&] { w.set_min_size(mode.min_size.width, mode.min_size.height); });
    window_step([&] { w.set_size(mode.size.width, mode.size.height); });
    window_step([&] { w.center(); });
    return Json(nullptr);
  });
}

}  // namespace pellow
