#pragma once
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pellow {

// The folders from which the page may load local files. A request is allowed
// only when its real path (symlinks resolved) lies inside the real path of an
// allowed folder, compared at a folder boundary.
class LocalFileScope {
 public:
  // Answers an error text when the folder cannot be allowed (it does not exist
  // or is not a folder). Additions are never removed.
  std::optional<std::string> allow_directory(const std::filesystem::path& dir, bool recursive);

  // The resolved file to serve, or nullopt when the path is outside the scope,
  // missing, or not a regular file.
  std::optional<std::filesystem::path> resolve(const std::filesystem::path& requested) const;

  std::vector<std::filesystem::path> allowed() const;

 private:
  struct Allowed {
    std::filesystem::path root;
    bool recursive;
  };
  mutable std::mutex mutex_;
  std::vector<Allowed> allowed_;
};

// Turns "$APPDATA/**"-style patterns into folders, given the shell's folders.
struct ScopeFolders {
  std::filesystem::path app_data;
  std::filesystem::path app_local_data;
  std::optional<std::filesystem::path> resource;
};
std::vector<std::pair<std::filesystem::path, bool>> expand_scope_patterns(const std::vector<std::string>& patterns,
                                                                          const ScopeFolders& folders);

}  // namespace pellow
