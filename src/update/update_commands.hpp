#pragma once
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
};

// The settings of this installation: the configured key and endpoints (or
// their environment overrides), and the running program's folder.
UpdateCommandSettings update_command_settings(const AppConfig& config, const AppSettings& settings);

// check_for_app_update and install_app_update; both run as tasks.
void register_update_commands(CommandTable& table, UpdateCommandSettings settings, EventSink& events,
                              AppRestarter& restarter);

}  // namespace pellow
