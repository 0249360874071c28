#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/command_table.hpp"
#include "bridge/event_sink.hpp"
#include "config/app_config.hpp"
#include "platform/app_restarter.hpp"
#include "update/updater_setup.hpp"

namespace pellow {

inline constexpr const char* kUpdateDownloadProgressEvent = "app-update-download-progress";
inline constexpr const char* kUpdateDownloadFinishedEvent = "app-update-download-finished";
inline constexpr const char* kUpdateInstalledEvent = "app-update-installed";

struct UpdateCommandSettings {
  std::string current_version;
  UpdateSettingsText settings;
  // The folder whose files an update replaces (the program's own); none when
  // it cannot be found.
  std::optional<std::filesystem::path> install_root;
  // Bounds a whole archive download (the stall limit alone lets a server
  // that drips a byte a second hold an install for ever).
  std::chrono::seconds download_deadline = std::chrono::minutes(30);
};

// The answer to an install asked for while another one runs.
inline constexpr const char* kInstallAlreadyRunningText = "An update is already being installed.";

// The settings of this installation: the configured key and endpoints (or
// their environment overrides), and the running program's folder.
UpdateCommandSettings update_command_settings(const AppConfig& config, const AppSettings& settings);

// check_for_app_update and install_app_update; both run as tasks, and one
// install at a time (a second one answers kInstallAlreadyRunningText).
void register_update_commands(CommandTable& table, UpdateCommandSettings settings, EventSink& events,
                              AppRestarter& restarter);

}  // namespace pellow
