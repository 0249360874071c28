/*
 * Works out folders from environment variables, with fallbacks under HOME, and from the path of
 * the running executable. It only computes paths; no folder is created.
 */
#include "config/app_dirs.hpp"

#include <cstdlib>
#include <system_error>

namespace pellow {
namespace fs = std::filesystem;

namespace {
std::optional<fs::path> env_path(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  fs::path p(v);
  if (!p.is_absolute()) return std::nullopt;  // as XDG asks: relative values are ignored
  return p;
}

std::optional<fs::path> home_dir() { return env_path("HOME"); }

fs::path xdg_data_home() {
  if (auto p = env_path("XDG_DATA_HOME")) return *p;
  if (auto h = home_dir()) return *h / ".local" / "share";
  // Unlike user_config_dir there is always a path: without a usable XDG_DATA_HOME or HOME it is
  // relative to the working folder.
  return fs::path(".");
}
}  // namespace

std::optional<fs::path> user_config_dir() {
  if (auto p = env_path("XDG_CONFIG_HOME")) return p;
  if (auto h = home_dir()) return *h / ".config";
  return std::nullopt;
}

fs::path shell_app_data_dir(const std::string& identifier) { return xdg_data_home() / identifier; }

fs::path shell_app_log_dir(const std::string& identifier) { return shell_app_data_dir(identifier) / "logs"; }

std::optional<fs::path> executable_dir() {
  std::error_code ec;
  // The kernel's link names the running binary whatever the working folder or argv[0] is.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path();
}

std::optional<fs::path> resource_dir() {
  if (auto p = env_path("PELLOW_RESOURCE_DIR")) return p;
  auto exe = executable_dir();
  if (!exe) return std::nullopt;
  std::error_code ec;
  // Both conditions must hold: a program in /usr/bin without the installed folder falls through to
  // /usr/bin/resources.
  if (exe->filename() == "bin" && fs::is_directory(PELLOW_RESOURCE_INSTALL_DIR, ec))
    return fs::path(PELLOW_RESOURCE_INSTALL_DIR);
  return *exe / "resources";
}

}  // namespace pellow
