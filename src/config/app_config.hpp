#pragma once
#include <string>
#include <vector>

namespace pellow {

struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool decorations = false;
  bool resizable = true;
  bool always_on_top = false;
  bool drag_drop_enabled = true;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of a minisign public-key file
};

// The fixed settings of the application, generated from the configuration
// file at build time.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowConfig window;
  std::vector<std::string> asset_scope;  // "$APPDATA/**" style patterns
  UpdaterConfig updater;
};

const AppConfig& built_in_config();

// The settings of this installation: the built-in ones, with the service
// addresses and keys overridable from the environment so that tests and
// installations can point them elsewhere.
struct AppSettings {
  std::vector<std::string> update_endpoints;
  std::string update_pubkey;
};

AppSettings load_settings(const AppConfig& config);

}  // namespace pellow
