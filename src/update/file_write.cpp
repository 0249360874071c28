/*
 * Completes partial writes and reports late disk errors, turning each errno into an UpdateError
 * that names the file.
 */
#include "update/file_write.hpp"

#include <unistd.h>

#include <cerrno>

#include "support/system_error_text.hpp"
#include "update/update_error.hpp"

namespace pellow {

void write_all(int fd, const void* data, std::size_t size, const std::filesystem::path& path) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      throw UpdateError("cannot write " + path.string() + ": " + support::os_error_text(errno));
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void sync_and_close(support::FileDescriptor& fd, const std::filesystem::path& path) {
  // fsync goes first because close alone does not wait for the data to reach the disk.
  if (::fsync(fd.get()) != 0) throw UpdateError("cannot write " + path.string() + ": " + support::os_error_text(errno));
  if (::close(fd.release()) != 0)
    throw UpdateError("cannot write " + path.string() + ": " + support::os_error_text(errno));
}

}  // namespace pellow
