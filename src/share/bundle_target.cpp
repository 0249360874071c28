#include "share/bundle_target.hpp"

#include <system_error>

#include "share/bundle_file_name.hpp"
#include "share/share_error.hpp"
#include "support/unicode_trim.hpp"

namespace pellow::share {
namespace fs = std::filesystem;

fs::path resolve_bundle_target(std::string_view directory, std::string_view file_name) {
  std::string dir(support::trim_unicode_whitespace(directory));
  if (dir.empty()) throw ShareError(std::string(kDirectoryEmptyText));

  std::error_code ec;
  if (!fs::is_directory(fs::status(dir, ec))) throw ShareError(std::string(kDirectoryInvalidText));

  // "/music//" and "/music" name the same folder; the answered path keeps one slash.
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const fs::path target = fs::path(dir) / sanitize_bundle_file_name(file_name);

  // A dangling link counts too: writing through it would create its target elsewhere.
  if (fs::exists(fs::symlink_status(target, ec))) throw ShareError(std::string(kTargetExistsText));
  return target;
}

}  // namespace pellow::share
