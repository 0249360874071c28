#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pellow {

// The working folder of one installation (the downloaded archive and the
// unpacked files), made beside the installation on its own file system so
// that the new files are renamed into place, and removed whatever happens.
// While it exists its maker holds a lock on it, so that a start-up of another
// copy of the program can tell it from the folder of a killed update.
class WorkFolder {
 public:
  explicit WorkFolder(const std::filesystem::path& install_root);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Removes the working folders in `install_root` that no running update
  // holds and that are older than `started` (left by an update that was
  // killed), and the probes of a killed writability check. Answers what was
  // removed; a failure leaves that entry and goes on with the next.
  static std::vector<std::filesystem::path> remove_abandoned(const std::filesystem::path& install_root,
                                                             std::filesystem::file_time_type started);

 private:
  std::filesystem::path path_;
  int lock_fd_ = -1;
};

inline constexpr const char* kWorkFolderPrefix = ".pellow-update-";
inline constexpr const char* kWriteProbePrefix = ".pellow-write-check-";

}  // namespace pellow
