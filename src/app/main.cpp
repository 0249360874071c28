#include <spdlog/spdlog.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/app_context.hpp"
#include "app/command_registry.hpp"
#include "app/leftover_cleanup.hpp"
#include "app/logging.hpp"
#include "app/setup_asset_access.hpp"
#include "audio_output/stream_restore_identity.hpp"
#include "bridge/task_runner.hpp"
#include "config/app_dirs.hpp"
#include "media_server/media_server.hpp"
#include "platform/linux/exec_restarter.hpp"
#include "platform/linux/pulse_audio_capture.hpp"
#include "platform/linux/pulse_output_devices.hpp"
#include "platform/linux/x11_global_hotkeys.hpp"
#include "shell/desk_shell.hpp"
#include "shell/desktop_toolkit.hpp"
#include "shell/uri_schemes.hpp"
#include "shortcuts/shortcut_registry.hpp"
#include "update/update_commands.hpp"

namespace pellow {
namespace {

// Network commands that may run at once; more wait for a free worker.
constexpr unsigned kNetworkWorkers = 8;

struct Options {
  bool automation = false;  // lets WebKitWebDriver drive the window; never on by default
};

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) o.automation = true;
  }
  return o;
}

// The state every command may reach: the one hotkey registry, and the window
// host and event channel that exist before any window does.
struct AppState {
  ShortcutRegistry shortcuts;
  GtkWindowHost windows;
  PageEventSink events;
};

std::unique_ptr<GlobalHotkeyService> open_hotkey_service() {
  std::string error;
  if (auto x11 = X11GlobalHotkeys::open(nullptr, error)) return x11;
  spdlog::warn("system-wide hotkeys are unavailable: {}", error);
  return make_unavailable_hotkey_service("system-wide hotkeys are unavailable: " + error);
}

// Read by the sound-server library of every process started from here, the
// web view's included, so it must be set before the web context exists.
void set_stream_restore_identity(const AppConfig& config) {
  const char* existing = std::getenv("PULSE_PROP");
  setenv("PULSE_PROP", stream_restore_properties(existing ? existing : "", config.identifier).c_str(), 1);
}

int run(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  const AppConfig& config = built_in_config();
  set_stream_restore_identity(config);

  AppState state;
  init_logging(shell_app_log_dir(config.identifier));
  std::unique_ptr<GlobalHotkeyService> hotkeys = open_hotkey_service();
  // The updater has no resident part: the update commands use the settings directly.

  const AppSettings settings = load_settings(config);
  start_clearing_leftovers(update_command_settings(config, settings).install_root);
  // The toolkit is initialised before any command runs.
  const std::unique_ptr<FolderPicker> folder_picker = make_main_window_folder_picker(state.windows);
  const std::unique_ptr<FilePicker> file_picker = make_main_window_file_picker(state.windows);
  // Taken before GTK consumes its own arguments, so a restart starts alike.
  ExecRestarter restarter(argc, argv);
  PulseOutputDevices output_devices(config.product_name);
  PulseAudioCapture capture(config.product_name);
  const CommandTable commands =
      build_command_table(CommandServices{config, settings, state.windows, state.events, state.shortcuts, *hotkeys,
                                          *folder_picker, *file_picker, restarter, output_devices, capture});

  AppContext context = build_context_on_own_thread();

  init_desktop_toolkit(argc, argv);
  LocalFileScope scope;
  const ScopeFolders folders{shell_app_data_dir(config.identifier), shell_app_data_dir(config.identifier),
                             resource_dir()};
  for (const auto& [dir, recursive] : expand_scope_patterns(config.asset_scope, folders))
    scope.allow_directory(dir, recursive);

  // Long local files stream from the loopback server (the page decides
  // which); PELLOW_STREAM_LOCAL_FILES=0 leaves streaming off, and the page
  // then reads every local file through the bridge. The page's media files
  // go into the store through the same server either way.
  std::unique_ptr<MediaServer> media;
  try {
    media = std::make_unique<MediaServer>(scope, kPageOrigin);
  } catch (const std::exception& e) {
    spdlog::warn("media server unavailable: {}", e.what());
  }
  const char* stream_files = std::getenv("PELLOW_STREAM_LOCAL_FILES");
  const bool streaming = media && (!stream_files || std::string_view(stream_files) != "0");

  ThreadPool tasks(4);
  // Apart from the other tasks: servers that hang hold only each other.
  ThreadPool network(kNetworkWorkers);
  watch_hotkey_connection(*hotkeys);
  output_devices.start();
  DeskShell shell(config, context.assets, scope, commands, TaskRunners{tasks, network}, state.windows, state.events,
                  ShellOptions{options.automation, streaming ? media->base_url() : std::string(),
                               media ? media->upload_url() : std::string()});
  shell.run([](LocalFileScope& s) { setup_asset_access(s, std::cout); });
  wait_for_leftover_clearing();
  spdlog::shutdown();
  return 0;
}

}  // namespace
}  // namespace pellow

int main(int argc, char** argv) { return pellow::run(argc, argv); }
