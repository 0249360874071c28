#pragma once
#include "assets/asset_table.hpp"
#include "config/app_config.hpp"

namespace pellow {

// What the shell needs at start: the fixed configuration, this installation's
// settings and the table of embedded page files.
struct AppContext {
  const AppConfig& config;
  AppSettings settings;
  AssetTable assets;
};

// Builds the context on a thread of its own with an 8 MiB stack. Exits the
// process with status 101 when building fails.
AppContext build_context_on_own_thread();

}  // namespace pellow
