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

struct MusicSearchConfig {
  std::string endpoint;  // the music service's one address for search and download
  int search_timeout_seconds = 10;
  int download_timeout_seconds = 60;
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
  std::string share_bundle_passphrase;  // the bundle key is derived from it; the page asks for it
  MusicSearchConfig music_search;
};

const AppConfig& built_in_config();

// The settings of this installation: the built-in ones, with the service
// addresses and keys overridable from the environment so that tests and
// installations can point them elsewhere.
struct AppSettings {
  std::vector<std::string> update_endpoints;
  std::string update_pubkey;
  std::string share_bundle_passphrase;
  MusicSearchConfig music_search;  // endpoint from PELLOW_MUSIC_SEARCH_ENDPOINT when set
};

AppSettings load_settings(const AppConfig& config);

}  // namespace pellow
