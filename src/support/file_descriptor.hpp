#pragma once

namespace pellow::support {

// Owns one open file descriptor; closes it on every path out of a scope
// unless released or closed before.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closing can report a delayed write failure: answers its errno, 0 when
  // none. The descriptor is gone either way.
  int close() noexcept;

 private:
  int fd_;
};

}  // namespace pellow::support
