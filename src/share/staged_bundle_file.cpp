/*
 * Buffers streamed bytes on their way into a staged file. Pending bytes and large texts go out
 * through write_through, which keeps the first errno and refuses further writes after it. The
 * owner calls finish before publish_as, since finish writes out the last buffered bytes.
 */
#include "share/staged_bundle_file.hpp"

#include <cstring>

#include "share/share_error.hpp"

namespace pellow::share {
namespace fs = std::filesystem;

StagedBundleFile::StagedBundleFile(const fs::path& dir, Staging staging) : file_(dir, throw_os_error, staging) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool StagedBundleFile::write_through(const char* data, std::size_t size) {
  if (write_error_ == 0) write_error_ = file_.try_write(data, size);
  return write_error_ == 0;
}

bool StagedBundleFile::drain() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  // The buffer is emptied even when the write below fails; the kept errno makes later writes fail
  // anyway.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return write_through(buffer_.data(), pending);
}

StagedBundleFile::int_type StagedBundleFile::overflow(int_type ch) {
  if (!drain()) return traits_type::eof();
  // With no character to store, the call was just a flush.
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
  // With 8000 bytes pending, a 300-byte text drains the buffer and is then held in it; a text of
  // 8192 bytes or more skips the buffer.
  if (wanted >= buffer_.size()) return write_through(data, wanted) ? size : 0;
  std::memcpy(pptr(), data, wanted);
  pbump(static_cast<int>(wanted));
  return size;
}

int StagedBundleFile::sync() { return drain() ? 0 : -1; }

void StagedBundleFile::finish() {
  if (!drain()) throw_os_error(write_error_);
  file_.sync();
}

bool StagedBundleFile::publish_as(const fs::path& target) { return file_.publish_as(target); }

}  // namespace pellow::share
