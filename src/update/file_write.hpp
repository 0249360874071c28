#pragma once
#include <cstddef>
#include <filesystem>

namespace pellow {

// Owns one open file descriptor; closes it unless released.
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

 private:
  int fd_;
};

// Writes every byte or throws UpdateError "cannot write PATH: ...".
void write_all(int fd, const void* data, std::size_t size, const std::filesystem::path& path);

// fsync and close, each failure an UpdateError naming `path`.
void sync_and_close(FileDescriptor& fd, const std::filesystem::path& path);

}  // namespace pellow
