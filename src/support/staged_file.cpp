/*
 * Builds a file out of sight and gives it its final name in one step that refuses a taken name.
 * The constructor opens either an unnamed file or a hidden one, and an empty temp_path_ tells the
 * later steps which of the two it is. Content then goes in through write or copy_from, and
 * publish_as links or renames it into place. publish_as does not call sync, so a caller that needs
 * the content on disk first must call it before publishing.
 */
#include "support/staged_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "support/file_descriptor.hpp"
#include "support/rename_without_replacing.hpp"

namespace pellow::support {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the process's file-creation mask
constexpr std::size_t kCopyChunk = 1 << 18;

// publish_as names an unnamed file through its /proc/self/fd link, so without that folder the
// constructor must take the hidden name instead.
bool proc_fd_links_available() {
  static const bool available = ::access("/proc/self/fd", X_OK) == 0;
  return available;
}

// The process id separates running processes and the counter separates files within one, as in
// ".pellow-412-0.part" and ".pellow-412-1.part".
std::string hidden_temp_name() {
  static std::atomic<unsigned> counter{0};
  return ".pellow-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

int open_retrying(const fs::path& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

StagedFile::StagedFile(fs::path dir, SystemFailure fail, Staging staging) : dir_(std::move(dir)), fail_(fail) {
  if (staging == Staging::Unnamed && proc_fd_links_available()) {
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd_ >= 0) return;
    // These errno values mean that the kernel or file system has no O_TMPFILE, so the hidden name
    // is tried; others, such as a missing folder, are real failures.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) this->fail(errno);
  }
  // No unnamed files here: a hidden temporary name until publishing.
  const fs::path temp_path = dir_ / hidden_temp_name();
  // O_EXCL makes a leftover file of the same name an error instead of writing into it.
  fd_ = open_retrying(temp_path, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
  if (fd_ < 0) this->fail(errno);
  temp_path_ = temp_path;
}

StagedFile::~StagedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!published_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

void StagedFile::fail(int error_number) const {
  fail_(error_number);
  // A handler that returned: the failure must not be lost all the same.
  throw std::system_error(error_number, std::generic_category());
}

// One call may take only part of the data, so the loop moves on by what was written: 100 bytes
// with 60 taken leaves 40 for the next round.
int StagedFile::try_write(const void* data, std::size_t size) noexcept {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, at, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

void StagedFile::write(const void* data, std::size_t size) {
  if (const int error = try_write(data, size); error != 0) fail(error);
}

void StagedFile::copy_from(const fs::path& source) {
  FileDescriptor in(open_retrying(source, O_RDONLY));
  if (in.get() < 0) fail(errno);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) fail(errno);
  std::vector<char> chunk(kCopyChunk);
  for (;;) {
    const ssize_t n = ::read(in.get(), chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (n == 0) break;
    write(chunk.data(), static_cast<std::size_t>(n));
  }
  // The mask drops the file type bits, so 0100644 gives 0644. fchmod sets the bits exactly, where
  // the mode given to open is narrowed by the process mask.
  if (::fchmod(fd_, st.st_mode & 07777) != 0) fail(errno);
}

void StagedFile::sync() {
  if (::fdatasync(fd_) != 0) fail(errno);
}

bool StagedFile::publish_as(const fs::path& name) {
  const fs::path target = dir_ / name;
  if (temp_path_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // AT_SYMLINK_FOLLOW makes the link point at the open file rather than at the /proc entry.
    // linkat does not replace an existing name.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) return false;
      fail(errno);
    }
  } else if (const int error = rename_without_replacing(temp_path_, target); error != 0) {
    if (error == EEXIST) return false;
    fail(error);
  }
  // Set before closing because the temporary name is already gone, which leaves the destructor
  // nothing to unlink.
  published_ = true;
  // Closing can report a delayed write failure; the name then goes again.
  if (const int error = FileDescriptor(std::exchange(fd_, -1)).close(); error != 0) {
    ::unlink(target.c_str());
    fail(error);
  }
  return true;
}

}  // namespace pellow::support
