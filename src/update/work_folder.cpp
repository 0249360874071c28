/*
 * Makes a uniquely named folder in the installation root, holds an flock on it for the object's
 * lifetime, and sweeps up folders left by earlier runs. The lock links the two halves: the system
 * drops it when its holder dies, so a sweep that can take the lock knows that no live update owns
 * the folder.
 */
#include "update/work_folder.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

#include "support/system_error_text.hpp"
#include "update/update_error.hpp"

namespace pellow {
namespace fs = std::filesystem;

namespace {

int open_folder(const fs::path& dir) { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// True when the folder is older than the start and nobody holds its lock;
// the lock is held until `fd` is closed.
bool abandoned(const fs::path& dir, fs::file_time_type started, int& fd) {
  std::error_code ec;
  const auto changed = fs::last_write_time(dir, ec);
  if (ec || changed >= started) return false;
  // Opened only once the age test has passed. The descriptor goes back to the caller even when the
  // lock is refused, so the caller closes it in both cases.
  fd = open_folder(dir);
  return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

WorkFolder::WorkFolder(const fs::path& install_root) {
  // mkdtemp overwrites the six X characters in place, so the string holds the real folder name
  // afterwards.
  std::string pattern = (install_root / (std::string(kWorkFolderPrefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw UpdateError("cannot prepare the update in " + install_root.string() + ": " + support::os_error_text(errno));
  path_ = pattern;
  lock_fd_ = open_folder(path_);
  if (lock_fd_ < 0 || ::flock(lock_fd_, LOCK_EX) != 0) {
    // Saved first because the clean-up calls may change errno. The clean-up is done here since a
    // throwing constructor never gets its destructor run.
    const int error = errno;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    if (lock_fd_ >= 0) ::close(lock_fd_);
    throw UpdateError("cannot prepare the update in " + path_.string() + ": " + support::os_error_text(error));
  }
}

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  // Deleted while the lock is still held, so a sweep cannot claim a half-removed folder.
  fs::remove_all(path_, ignored);
  ::close(lock_fd_);
}

std::vector<fs::path> WorkFolder::remove_abandoned(const fs::path& install_root, fs::file_time_type started) {
  std::vector<fs::path> removed;
  std::error_code ec;
  for (fs::directory_iterator it(install_root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    const std::string name = entry.filename().string();
    std::error_code entry_ec;
    // Looks at the entry itself, not at a link's target, so a symbolic link with a matching name
    // is left alone.
    const auto status = fs::symlink_status(entry, entry_ec);
    if (entry_ec) continue;
    if (starts_with(name, kWorkFolderPrefix) && fs::is_directory(status)) {
      int fd = -1;
      if (abandoned(entry, started, fd)) {
        fs::remove_all(entry, entry_ec);
        if (!entry_ec) removed.push_back(entry);
      }
      if (fd >= 0) ::close(fd);
    } else if (starts_with(name, kWriteProbePrefix) && fs::is_regular_file(status)) {
      const auto changed = fs::last_write_time(entry, entry_ec);
      // A probe that vanished in the meantime makes remove answer false and is not listed.
      if (!entry_ec && changed < started && fs::remove(entry, entry_ec)) removed.push_back(entry);
    }
  }
  return removed;
}

}  // namespace pellow
