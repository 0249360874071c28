/*
 * Moves staged files over an installation one at a time, with a way back if one of them fails. For
 * each file, put makes the missing folders, gives the old file a second name under the keep folder
 * and renames the new one into place. The Swap object records what it changed, and roll_back
 * undoes those records in reverse. Hard links and renames do not cross file systems, so the three
 * folders must share one. After success the old files remain under the keep folder.
 */
#include "update/install_swap.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "support/system_error_text.hpp"
#include "update/update_error.hpp"

namespace pellow {
namespace {

namespace fs = std::filesystem;

// had_old decides the undo: true renames the kept file back, false removes the new one.
struct Replaced {
  fs::path relative;
  bool had_old = false;
};

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error_number) {
  throw UpdateError(what + " " + path.string() + ": " + support::os_error_text(error_number));
}

class Swap {
 public:
  Swap(const fs::path& root, const fs::path& staged, const fs::path& keep)
      : root_(root), staged_(staged), keep_(keep) {}

  void put(const fs::path& relative) {
    ensure_folders(relative.parent_path());
    const fs::path target = root_ / relative;
    struct stat st {};
    bool had_old = false;
    // lstat looks at the name itself, so a symbolic link is replaced rather than the file it
    // points to.
    if (::lstat(target.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) throw UpdateError("cannot replace the folder " + target.string() + " with a file");
      // The old file must have its second name before the rename below, which takes away its
      // first.
      keep_old(relative, target);
      had_old = true;
    } else if (errno != ENOENT) {
      fail("cannot read", target, errno);
    }
    if (::rename((staged_ / relative).c_str(), target.c_str()) != 0) {
      // Saved because the unlink below may overwrite errno.
      const int e = errno;
      // The target still has the old file, so its extra name is dropped.
      if (had_old) ::unlink((keep_ / relative).c_str());
      fail("cannot replace", target, e);
    }
    // Recorded only after the rename succeeded, so a rollback leaves a file that was not replaced
    // alone.
    done_.push_back({relative, had_old});
    touched_.insert(target.parent_path());
  }

  // Best effort: each step that fails leaves the rest to be put back.
  void roll_back() noexcept {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
      const fs::path target = root_ / it->relative;
      if (it->had_old) {
        ::rename((keep_ / it->relative).c_str(), target.c_str());
      } else {
        ::unlink(target.c_str());
      }
    }
    // Parents were recorded before their children, so going backwards empties a folder before its
    // parent's turn. rmdir leaves a folder that still holds something.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) ::rmdir(it->c_str());
    done_.clear();
    created_.clear();
    sync_folders();
  }

  void sync_folders() noexcept {
    for (const auto& folder : touched_) {
      // A folder that the rollback removed fails to open and is passed over.
      const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
      }
    }
  }

 private:
  void ensure_folders(const fs::path& relative) {
    fs::path at = root_;
    for (const auto& part : relative) {
      at /= part;
      if (::mkdir(at.c_str(), 0755) == 0) {
        created_.push_back(at);
        // The new folder is an entry in its parent, so the parent is what must be synced.
        touched_.insert(at.parent_path());
        continue;
      }
      if (errno != EEXIST) fail("cannot create", at, errno);
      struct stat st {};
      // Unlike the lstat in put, stat follows links, so a symbolic link to a folder is accepted as
      // part of the path.
      if (::stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw UpdateError("cannot install into " + at.string() + ": it is not a folder");
    }
  }

  // A second name for the old file, so that the rename can replace it in one
  // step and a rollback can bring it back.
  void keep_old(const fs::path& relative, const fs::path& target) {
    fs::path at = keep_;
    for (const auto& part : relative.parent_path()) {
      at /= part;
      if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) fail("cannot create", at, errno);
    }
    // link copies no data and fails if the kept name exists, so an earlier kept file is not
    // overwritten.
    if (::link(target.c_str(), (keep_ / relative).c_str()) != 0) fail("cannot keep the old file", target, errno);
  }

  fs::path root_, staged_, keep_;
  std::vector<Replaced> done_;
  std::vector<fs::path> created_;
  std::set<fs::path> touched_;
};

}  // namespace

void install_staged_files(const fs::path& install_root, const fs::path& staged, const fs::path& keep,
                          const std::vector<fs::path>& files) {
  Swap swap(install_root, staged, keep);
  try {
    for (const auto& relative : files) swap.put(relative);
  } catch (...) {
    // Covers every file put so far, as well as folders made for the one that failed; the first
    // error is then passed on.
    swap.roll_back();
    throw;
  }
  // Makes the new names durable once all the files are in place.
  swap.sync_folders();
}

}  // namespace pellow
