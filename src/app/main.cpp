#include <gtk/gtk.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <iostream>

#include "app/app_context.hpp"
#include "app/command_registry.hpp"
#include "app/logging.hpp"
#include "app/setup_asset_access.hpp"
#include "bridge/task_runner.hpp"
#include "config/app_dirs.hpp"
#include "shell/desk_shell.hpp"

namespace pellow {
namespace {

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

int run(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  const AppConfig& config = built_in_config();

  init_logging(shell_app_log_dir(config.identifier));

  AppContext context = build_context_on_own_thread();

  gtk_init(&argc, &argv);
  LocalFileScope scope;
  ScopeFolders folders{shell_app_data_dir(config.identifier), shell_app_data_dir(config.identifier), resource_dir()};
  for (const auto& [dir, recursive] : expand_scope_patterns(config.asset_scope, folders))
    scope.allow_directory(dir, recursive);

  ThreadPool tasks(4);
  GtkWindowHost* windows = nullptr;
  EventSink* events = nullptr;
  CommandTable commands;
  DeskShell shell(config, context.assets, scope, commands, tasks, ShellOptions{options.automation});
  windows = &shell.windows();
  events = &shell.events();
  commands = build_command_table(CommandServices{config, context.settings, *windows, *events});

  shell.run([](LocalFileScope& s) { setup_asset_access(s, std::cout); });
  spdlog::shutdown();
  return 0;
}

}  // namespace
}  // namespace pellow

int main(int argc, char** argv) { return pellow::run(argc, argv); }
