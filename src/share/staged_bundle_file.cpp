#include "share/staged_bundle_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "share/share_error.hpp"

namespace pellow::share {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the process's file-creation mask

bool proc_fd_links_available() {
  static const bool available = ::access("/proc/self/fd", X_OK) == 0;
  return available;
}

std::string hidden_temp_name() {
  static std::atomic<unsigned> counter{0};
  return ".pellow-bundle-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
}

// Gives a named temporary file its final name unless that name exists.
bool rename_if_free(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != EOPNOTSUPP) throw_os_error(errno);
  // No hard links here (FAT sticks): let the rename refuse to replace.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) throw_os_error(errno);
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) throw_os_error(errno);
  return true;
}

}  // namespace

StagedBundleFile::StagedBundleFile(const fs::path& dir, Staging staging) : dir_(dir) {
  if (staging == Staging::Unnamed && proc_fd_links_available()) {
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) throw_os_error(errno);
  }
  if (fd_ < 0) {
    // No unnamed files on this file system: a hidden name until publishing.
    temp_path_ = dir_ / hidden_temp_name();
    fd_ = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd_ < 0) {
      const int error = errno;
      temp_path_.clear();
      throw_os_error(error);
    }
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StagedBundleFile::~StagedBundleFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!published_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
}

bool StagedBundleFile::write_through(const char* data, std::size_t size) {
  if (write_error_ != 0) return false;
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      write_error_ = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool StagedBundleFile::drain() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return write_through(buffer_.data(), pending);
}

StagedBundleFile::int_type StagedBundleFile::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize StagedBundleFile::xsputn(const char* data, std::streamsize size) {
  const auto wanted = static_cast<std::size_t>(size);
  const auto room = static_cast<std::size_t>(epptr() - pptr());
  if (wanted <= room) {
    std::memcpy(pptr(), data, wanted);
    pbump(static_cast<int>(wanted));
    return size;
  }
  if (!drain()) return 0;
  if (wanted >= buffer_.size()) return write_through(data, wanted) ? size : 0;
  std::memcpy(pptr(), data, wanted);
  pbump(static_cast<int>(wanted));
  return size;
}

int StagedBundleFile::sync() { return drain() ? 0 : -1; }

void StagedBundleFile::finish() {
  if (!drain()) throw_os_error(write_error_);
  // The content reaches the disk before the name does: a crash never leaves
  // an empty or partial file under the bundle's name.
  if (::fdatasync(fd_) != 0) throw_os_error(errno);
}

bool StagedBundleFile::publish_as(const fs::path& target) {
  if (temp_path_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) return false;
      throw_os_error(errno);
    }
  } else if (!rename_if_free(temp_path_, target)) {
    return false;
  }
  published_ = true;
  // Closing can report a delayed write failure; the name then goes again.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    const int error = errno;
    ::unlink(target.c_str());
    throw_os_error(error);
  }
  return true;
}

}  // namespace pellow::share
