#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace pellow {

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config; none when
// neither can be determined.
std::optional<std::filesystem::path> user_config_dir();

// The shell's own folders for this application identifier
// ($XDG_DATA_HOME/<identifier>, else ~/.local/share/<identifier>).
std::filesystem::path shell_app_data_dir(const std::string& identifier);
std::filesystem::path shell_app_log_dir(const std::string& identifier);

// Where the application's resource files are: $PELLOW_RESOURCE_DIR when set,
// the installed data folder when running from an installed bin folder, else
// "resources" beside the executable (the build tree).
std::optional<std::filesystem::path> resource_dir();

// The folder holding the running executable.
std::optional<std::filesystem::path> executable_dir();

}  // namespace pellow
