#include "app/setup_asset_access.hpp"

#include <cstdio>

#include "store/store_paths.hpp"

namespace pellow {
namespace {

// A path in double quotes with quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

void setup_asset_access(LocalFileScope& scope, std::ostream& out) {
  // The first start has no media folder yet; without it nothing could be allowed.
  store::ensure_store_dirs();
  scope.allow_directory(store::media_root(), true);
  if (auto music = store::builtin_music_root()) scope.allow_directory(*music, true);
  auto icons = store::builtin_icons_root_dir();
  if (!icons) {
    out << "Icons directory not found" << std::endl;
    return;
  }
  out << "Allowing icons directory: " << quoted(icons->string()) << std::endl;
  if (auto error = scope.allow_directory(*icons, true)) {
    out << "Failed to allow icons directory: " << quoted(*error) << std::endl;
  } else {
    out << "Successfully allowed icons directory" << std::endl;
  }
}

}  // namespace pellow
