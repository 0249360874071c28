#include "playback/audio_file_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "bridge/command_error.hpp"
#include "support/system_error_text.hpp"
#include "support/unicode_trim.hpp"

namespace pellow {
namespace {

[[noreturn]] void fail_with_errno(int err) { throw CommandError(support::os_error_text(err)); }

void require_regular_file(const struct stat& st) {
  // Folders keep the system's own text; every other kind would block, never
  // end (devices, FIFOs) or read as nothing.
  if (S_ISDIR(st.st_mode)) fail_with_errno(EISDIR);
  if (!S_ISREG(st.st_mode)) throw CommandError("audio path is not a regular file");
}

}  // namespace

void require_audio_size_within_cap(std::uint64_t size) {
  if (size > kMaxAudioFileBytes) {
    throw CommandError("audio file is too large (" + std::to_string(size) + " bytes; the limit is " +
                       std::to_string(kMaxAudioFileBytes) + " bytes)");
  }
}

AudioFileSource AudioFileSource::open(std::string_view raw_path) {
  const std::string path(support::trim_unicode_whitespace(raw_path));
  if (path.empty()) throw CommandError("audio path is empty");
  // The system call would stop at the NUL and open some other file.
  if (path.find('\0') != std::string::npos) throw CommandError("file name contained an unexpected NUL byte");

  // Looking first gives sockets and the like a clear refusal; the opened
  // descriptor is checked again below, since the path may change in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) fail_with_errno(errno);
  require_regular_file(st);
  require_audio_size_within_cap(static_cast<std::uint64_t>(st.st_size));

  // O_NONBLOCK: opening a FIFO or a device swapped in meanwhile must not wait.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) fail_with_errno(errno);
  AudioFileSource source(fd, 0);
  if (::fstat(fd, &st) != 0) fail_with_errno(errno);
  require_regular_file(st);
  require_audio_size_within_cap(static_cast<std::uint64_t>(st.st_size));
  source.size_ = static_cast<std::uint64_t>(st.st_size);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return source;
}

AudioFileSource::AudioFileSource(AudioFileSource&& other) noexcept
    : fd_(other.fd_), size_(other.size_), consumed_(other.consumed_) {
  other.fd_ = -1;
}

AudioFileSource::~AudioFileSource() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t AudioFileSource::read_full(std::uint8_t* buffer, std::size_t capacity) {
  std::size_t filled = 0;
  while (filled < capacity) {
    ssize_t n = ::read(fd_, buffer + filled, capacity - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail_with_errno(errno);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  consumed_ += filled;
  // A file that grows while it is read is held to the same cap.
  require_audio_size_within_cap(consumed_);
  return filled;
}

}  // namespace pellow
