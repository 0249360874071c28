/*
 * Works out where the application keeps its data and where its built-in clips and icons lie. The
 * data paths are all built on config_base_dir, so a change there moves the state file, its backup,
 * the media and the legacy folders together. The built-in folders are found by listing candidates
 * in order of preference and taking the first that exists.
 */
#include "store/store_paths.hpp"

#include <set>
#include <system_error>
#include <vector>

#include "config/app_dirs.hpp"
#include "support/utf8_text.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

namespace {

struct Bases {
  std::optional<fs::path> work, resource, exe;
};

Bases bases() {
  Bases b;
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // The working folder can be unreadable or already deleted; it then stays unset and its
  // candidates drop out.
  if (!ec) b.work = cwd;
  b.resource = resource_dir();
  b.exe = executable_dir();
  return b;
}

std::optional<fs::path> parent_of(const std::optional<fs::path>& p) {
  // The parent of "/" is "/" itself, so the comparison makes the root count as having no parent. A
  // single relative name has none either.
  if (!p || !p->has_parent_path() || p->parent_path() == *p) return std::nullopt;
  return p->parent_path();
}

void add(std::vector<fs::path>& out, const std::optional<fs::path>& base, const fs::path& rel) {
  if (base) out.push_back(*base / rel);
}

}  // namespace

fs::path config_base_dir() {
  auto config = user_config_dir();
  return config ? *config : fs::path(".");
}

fs::path app_data_dir() { return config_base_dir() / "pellow-desk"; }

fs::path store_file() { return app_data_dir() / "state.json"; }
fs::path backup_store_file() { return app_data_dir() / "state.backup.json"; }
fs::path media_root() { return app_data_dir() / "media"; }

std::optional<std::string> ensure_store_dirs() {
  std::vector<fs::path> dirs{app_data_dir(), media_root()};
  // The parents come first in the list, so a failure is reported for the outermost folder that
  // cannot be made. Folders that already exist are no error, which lets this run at every start.
  for (const char* sub : kMediaSubfolderNames) dirs.push_back(media_root() / sub);
  for (const auto& d : dirs) {
    std::error_code ec;
    fs::create_directories(d, ec);
    if (ec) return ec.message();
  }
  return std::nullopt;
}

std::vector<fs::path> legacy_app_data_dirs() {
  static constexpr const char* kLegacyNames[] = {"pellow desk", "pellow_desk",     "Pellow音效",
                                                 "Brindle音效", "Brindle音效重构", "com.corvane.pellowdesk"};
  const fs::path base = config_base_dir();
  std::vector<fs::path> out;
  std::set<std::string> seen;
  for (const char* name : kLegacyNames) {
    fs::path dir = base / name;
    // The set only detects repeats; the vector keeps the order of the names, which is the order of
    // consultation.
    if (seen.insert(normalize_path(dir)).second) out.push_back(std::move(dir));
  }
  return out;
}

std::string normalize_path(const fs::path& path) {
  // The result is for comparing and showing. On POSIX a backslash is a legal character in a name,
  // so "a\b" becomes "a/b" and may no longer open the same file.
  std::string text = support::to_valid_utf8(path.string());
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

std::optional<fs::path> builtin_music_root() {
  const Bases b = bases();
  const fs::path music = fs::path("localsoundslib") / "music";
  std::vector<fs::path> c;
  // Order is precedence: folders around the working folder win over the resource folder, and that
  // over the executable's. With /src/app as working folder, /src/app/ui/localsoundslib/music is
  // tried first and /src/ui/localsoundslib/music third.
  add(c, b.work, fs::path("ui") / music);
  add(c, b.work, fs::path("brindlesound") / "resources" / music);
  add(c, parent_of(b.work), fs::path("ui") / music);
  add(c, parent_of(b.work), fs::path("brindlesound") / "resources" / music);
  add(c, b.resource, music);
  add(c, b.resource, fs::path("ui") / music);
  add(c, b.resource, fs::path("_up_") / music);
  add(c, b.resource, fs::path("_up_") / "ui" / music);
  add(c, b.exe, music);
  add(c, b.exe, fs::path("_up_") / music);
  add(c, b.exe, fs::path("_up_") / "ui" / music);
  add(c, b.exe, fs::path("resources") / music);
  // In a macOS bundle the executable's folder Contents/MacOS leads to Contents/Resources this way.
  add(c, parent_of(b.exe), fs::path("Resources") / music);
  for (const auto& p : c) {
    std::error_code ec;
    // With an error code, a candidate that cannot be examined counts as absent and the search goes
    // on instead of throwing.
    if (fs::is_directory(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<fs::path> builtin_icons_root_dir() {
  const Bases b = bases();
  std::vector<fs::path> c;
  add(c, b.work, fs::path("ui") / "icons");
  add(c, parent_of(b.work), fs::path("ui") / "icons");
  add(c, b.resource, fs::path("ui") / "icons");
  add(c, b.resource, "icons");
  add(c, b.resource, fs::path("_up_") / "ui" / "icons");
  add(c, b.resource, fs::path("_up_") / "icons");
  add(c, b.exe, fs::path("_up_") / "ui" / "icons");
  add(c, b.exe, fs::path("_up_") / "icons");
  for (const auto& p : c) {
    std::error_code ec;
    if (fs::exists(p, ec)) return p;
  }
  return std::nullopt;
}

}  // namespace pellow::store
