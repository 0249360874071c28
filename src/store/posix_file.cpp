#include "store/posix_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "store/store_error.hpp"
#include "support/system_error_text.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

void throw_system_error(int error_number) { throw StoreError(support::system_error_text(error_number)); }

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the process's file-creation mask
constexpr std::size_t kCopyChunk = 1 << 18;

// Closes a descriptor on every path out of a scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closing can report a delayed write error; it is a failure like any other.
  void close_checked() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw_system_error(errno);
  }

 private:
  int fd_;
};

int open_or_throw(const fs::path& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw_system_error(errno);
  return fd;
}

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_system_error(errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void data_sync(int fd) {
  if (::fdatasync(fd) != 0) throw_system_error(errno);
}

bool proc_fd_links_available() {
  static const bool available = ::access("/proc/self/fd", X_OK) == 0;
  return available;
}

std::string unique_temp_name() {
  static std::atomic<unsigned> counter{0};
  return ".pellow-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

}  // namespace

std::string read_whole_file(const fs::path& path) {
  Fd fd(open_or_throw(path, O_RDONLY));
  std::string text;
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) text.reserve(static_cast<std::size_t>(st.st_size));
  std::vector<char> chunk(kCopyChunk);
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_system_error(errno);
    }
    if (n == 0) break;
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return text;
}

void write_new_file_synced(const fs::path& path, std::string_view data) {
  remove_if_present(path);
  Fd fd(open_or_throw(path, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode));
  try {
    write_all(fd.get(), data.data(), data.size());
    data_sync(fd.get());
    fd.close_checked();
  } catch (...) {
    remove_if_present(path);
    throw;
  }
}

void sync_file_data(const fs::path& path) {
  Fd fd(open_or_throw(path, O_RDONLY));
  data_sync(fd.get());
}

void sync_directory(const fs::path& dir) {
  Fd fd(open_or_throw(dir.empty() ? fs::path(".") : dir, O_RDONLY | O_DIRECTORY));
  if (::fsync(fd.get()) != 0) throw_system_error(errno);
}

void rename_replacing(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw_system_error(errno);
}

bool rename_without_replacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) throw_system_error(errno);
  // The file system cannot refuse to replace by itself: a hard link can.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != EOPNOTSUPP) throw_system_error(errno);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return false;
  rename_replacing(from, to);
  return true;
}

bool try_hard_link(const fs::path& existing, const fs::path& new_name) {
  if (::link(existing.c_str(), new_name.c_str()) == 0) return true;
  if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) return false;
  throw_system_error(errno);
}

void remove_if_present(const fs::path& path) noexcept { ::unlink(path.c_str()); }

StagedFile::StagedFile(fs::path dir, Staging staging) : dir_(std::move(dir)) {
  if (staging == Staging::Unnamed && proc_fd_links_available()) {
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd_ >= 0) return;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw_system_error(errno);
  }
  // No unnamed files here: a hidden temporary name, renamed when complete.
  temp_path_ = dir_ / unique_temp_name();
  fd_ = open_or_throw(temp_path_, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
}

StagedFile::~StagedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!published_ && !temp_path_.empty()) remove_if_present(temp_path_);
}

void StagedFile::write(const void* data, std::size_t size) { write_all(fd_, static_cast<const char*>(data), size); }

void StagedFile::copy_from(const fs::path& source) {
  Fd in(open_or_throw(source, O_RDONLY));
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) throw_system_error(errno);
  std::vector<char> chunk(kCopyChunk);
  for (;;) {
    const ssize_t n = ::read(in.get(), chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_system_error(errno);
    }
    if (n == 0) break;
    write_all(fd_, chunk.data(), static_cast<std::size_t>(n));
  }
  if (::fchmod(fd_, st.st_mode & 07777) != 0) throw_system_error(errno);
}

void StagedFile::sync() { data_sync(fd_); }

bool StagedFile::publish_as(const std::string& name) {
  const fs::path target = dir_ / name;
  if (temp_path_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) return false;
      throw_system_error(errno);
    }
  } else if (!rename_without_replacing(temp_path_, target)) {
    return false;
  }
  published_ = true;
  return true;
}

}  // namespace pellow::store
