/*
 * Wraps the POSIX file calls so that an errno value becomes a StoreError, while outcomes a caller
 * can work around, such as a taken name or missing hard links, come back as false. Descriptors are
 * held by an owner object, so a throw between open and close leaks none. To replace a file
 * durably, call write_new_file_synced on a temporary name, then rename_replacing, then
 * sync_directory on the folder, since the rename itself is only durable once the folder is synced.
 */
#include "store/posix_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "store/store_error.hpp"
#include "support/file_descriptor.hpp"
#include "support/rename_without_replacing.hpp"
#include "support/system_error_text.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

void throw_system_error(int error_number) { throw StoreError(support::system_error_text(error_number)); }

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the process's file-creation mask
constexpr std::size_t kCopyChunk = 1 << 18;

using Fd = support::FileDescriptor;

int open_or_throw(const fs::path& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw_system_error(errno);
  return fd;
}

// One write may take only part of the data: of 10 bytes with 4 accepted, the next round offers the
// 6 from data + 4. An interrupted call moves nothing and is repeated.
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

}  // namespace

std::string read_whole_file(const fs::path& path) {
  Fd fd(open_or_throw(path, O_RDONLY));
  std::string text;
  struct stat st {};
  // The size is only a hint that saves reallocations. The loop reads until end of file, so a file
  // that grows, or one that reports size 0, is still read whole.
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
  // O_EXCL makes the open fail if the name has come back since the unlink. The open stays outside
  // the try block, so that failure does not remove a file this call did not create.
  Fd fd(open_or_throw(path, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode));
  try {
    write_all(fd.get(), data.data(), data.size());
    data_sync(fd.get());
    // Closed by hand because close can report a late write error, which must count as a failed
    // write.
    if (const int error = fd.close(); error != 0) throw_system_error(error);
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
  // The parent path of a bare file name is empty and means the working folder.
  Fd fd(open_or_throw(dir.empty() ? fs::path(".") : dir, O_RDONLY | O_DIRECTORY));
  if (::fsync(fd.get()) != 0) throw_system_error(errno);
}

void rename_replacing(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw_system_error(errno);
}

bool rename_without_replacing(const fs::path& from, const fs::path& to) {
  const int error = support::rename_without_replacing(from, to);
  if (error == EEXIST) return false;
  if (error != 0) throw_system_error(error);
  return true;
}

bool try_hard_link(const fs::path& existing, const fs::path& new_name) {
  if (::link(existing.c_str(), new_name.c_str()) == 0) return true;
  // These errors mean that a link is impossible here: not permitted or not supported, too many
  // links, or another file system. Other errors throw.
  if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) return false;
  throw_system_error(errno);
}

// The result is ignored, so a missing file is no error. Being noexcept, it can run in a catch
// block without hiding the first exception.
void remove_if_present(const fs::path& path) noexcept { ::unlink(path.c_str()); }

}  // namespace pellow::store
