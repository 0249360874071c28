/*
 * Lets FFmpeg read a file through callbacks on a descriptor that this class owns. The constructor
 * opens the file, checks its kind, then builds the AVIOContext around the two callbacks; the
 * destructor takes it down in reverse.
 */
#include "waveform/audio_file_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/system_error_text.hpp"
#include "waveform/waveform_error.hpp"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace pellow::waveform {
namespace {

constexpr int kReadBufferBytes = 64 * 1024;
constexpr char kOpenPrefix[] = "failed to open audio file: ";

[[noreturn]] void fail_open(int err) { throw WaveformError(kOpenPrefix + support::os_error_text(err)); }

// Zero bytes must become AVERROR_EOF, as FFmpeg does not take 0 for the end. A read interrupted by
// a signal is tried again.
int read_packet(void* opaque, std::uint8_t* buf, int size) {
  const int fd = *static_cast<int*>(opaque);
  for (;;) {
    const ssize_t got = ::read(fd, buf, static_cast<std::size_t>(size));
    if (got > 0) return static_cast<int>(got);
    if (got == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  // A size query, which must not move the read position; avio_size arrives here.
  if (whence & AVSEEK_SIZE) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : AVERROR(errno);
  }
  // AVSEEK_FORCE is FFmpeg's own flag and unknown to lseek, so it is masked out.
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace

AudioFileInput::AudioFileInput(const std::string& path) {
  // The system call would stop at a NUL and open some other file.
  if (path.find('\0') != std::string::npos) fail_open(EINVAL);
  // O_NONBLOCK: a FIFO must not hold the window until some writer appears.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) fail_open(errno);
  struct stat st {};
  // Asks the open descriptor rather than the path, so the file that is checked is the one that is
  // read.
  if (::fstat(fd_, &st) != 0) {
    // Kept before close, which may change errno.
    const int err = errno;
    ::close(fd_);
    fail_open(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    // Anything else would block, never end, or read as nothing.
    if (S_ISDIR(st.st_mode)) fail_open(EISDIR);
    throw WaveformError(std::string(kOpenPrefix) + "not a regular file");
  }
  // Back to blocking reads for a regular file.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);

  auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferBytes));
  // The context keeps the address of fd_, so this object must stay where it is while the context
  // lives.
  if (buffer) io_ = avio_alloc_context(buffer, kReadBufferBytes, 0, &fd_, read_packet, nullptr, seek);
  if (!io_) {
    av_free(buffer);
    ::close(fd_);
    fail_open(ENOMEM);
  }
}

std::string AudioFileInput::head() const {
  std::string bytes(kReadBufferBytes, '\0');
  std::size_t got = 0;
  // pread may give less than asked, so it repeats until the buffer is full, the file ends or an
  // error occurs; what was read so far is still answered.
  while (got < bytes.size()) {
    const ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n > 0)
      got += static_cast<std::size_t>(n);
    else if (n == 0 || errno != EINTR)
      break;
  }
  bytes.resize(got);
  return bytes;
}

AudioFileInput::~AudioFileInput() {
  // FFmpeg may have replaced the buffer, so the context's current pointer is freed, not the one
  // first allocated. avio_context_free leaves the buffer alone.
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace pellow::waveform
