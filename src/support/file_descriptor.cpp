#include "support/file_descriptor.hpp"

#include <unistd.h>

#include <cerrno>

namespace pellow::support {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() noexcept {
  // EINTR still closed the descriptor on Linux: trying again could close another.
  if (::close(release()) != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace pellow::support
