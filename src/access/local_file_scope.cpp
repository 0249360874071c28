/*
 * Decides which local files the page may load by comparing canonical paths. Patterns become pairs
 * of folder and recursive flag, allow_directory stores each folder in canonical form, and resolve
 * canonicalises the requested file before testing it against that list. The mutex guards only the
 * list, so file system calls run outside the lock.
 */
#include "access/local_file_scope.hpp"

#include <system_error>

namespace pellow {
namespace fs = std::filesystem;

namespace {

// Compares whole components, so root /a/b does not cover /a/bc. For that root, /a/b/c leaves one
// component and passes, /a/b/c/d leaves two and passes only when recursive, and the root itself
// leaves none and fails.
bool is_within(const fs::path& root, const fs::path& candidate, bool recursive) {
  auto r = root.begin();
  auto c = candidate.begin();
  for (; r != root.end(); ++r, ++c) {
    if (c == candidate.end() || *r != *c) return false;
  }
  std::size_t rest = static_cast<std::size_t>(std::distance(c, candidate.end()));
  return recursive ? rest >= 1 : rest == 1;
}

}  // namespace

std::optional<std::string> LocalFileScope::allow_directory(const fs::path& dir, bool recursive) {
  std::error_code ec;
  fs::path real = fs::canonical(dir, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(real, ec)) return "not a directory: " + dir.string();
  std::lock_guard lock(mutex_);
  allowed_.push_back(Allowed{real, recursive});
  return std::nullopt;
}

std::optional<fs::path> LocalFileScope::resolve(const fs::path& requested) const {
  if (!requested.is_absolute()) return std::nullopt;
  std::error_code ec;
  fs::path real = fs::canonical(requested, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  std::lock_guard lock(mutex_);
  // Entries are alternatives: a folder added both ways acts as recursive.
  for (const auto& a : allowed_) {
    if (is_within(a.root, real, a.recursive)) return real;
  }
  return std::nullopt;
}

std::vector<fs::path> LocalFileScope::allowed() const {
  std::lock_guard lock(mutex_);
  std::vector<fs::path> out;
  for (const auto& a : allowed_) out.push_back(a.root);
  return out;
}

std::vector<std::pair<fs::path, bool>> expand_scope_patterns(const std::vector<std::string>& patterns,
                                                             const ScopeFolders& folders) {
  std::vector<std::pair<fs::path, bool>> out;
  for (const auto& p : patterns) {
    auto slash = p.find('/');
    std::string var = p.substr(0, slash);
    // A pattern without a slash leaves this empty and so adds nothing.
    std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
    std::optional<fs::path> base;
    if (var == "$APPDATA")
      base = folders.app_data;
    else if (var == "$APPLOCALDATA")
      base = folders.app_local_data;
    else if (var == "$RESOURCE")
      base = folders.resource;
    // Skips unknown variables and an unset resource folder.
    if (!base) continue;
    if (rest == "**")
      out.emplace_back(*base, true);
    else if (rest == "*")
      out.emplace_back(*base, false);
  }
  return out;
}

}  // namespace pellow
