#include "share/share_bundle_attachment.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "share/share_error.hpp"
#include "support/base64_stream_encoder.hpp"
#include "support/unicode_trim.hpp"

namespace pellow::share {
namespace {

// Read piece: a multiple of 3, so pieces encode without a carried remainder.
constexpr std::size_t kReadBytes = 3 * 16 * 1024;

class SourceFile {
 public:
  explicit SourceFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw_os_error(errno);
  }
  ~SourceFile() { ::close(fd_); }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Bytes read into `buffer`, 0 at the end.
  std::size_t read(std::vector<std::uint8_t>& buffer) {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw_os_error(errno);
    }
  }

 private:
  int fd_;
};

}  // namespace

void write_share_bundle_attachment(BundleJsonWriter& out, const ShareBundleAttachment& attachment) {
  out.raw("{\"id\":");
  out.string(attachment.id);
  out.raw(",\"kind\":");
  out.string(attachment.kind);
  out.raw(",\"fileName\":");
  out.string(attachment.file_name);
  out.raw(",\"mimeType\":");
  out.string(attachment.mime_type);
  out.raw(",\"data\":\"");

  const std::string path(support::trim_unicode_whitespace(attachment.source_path));
  // A pipe or a device would hold the main thread forever or never end
  // (/dev/zero): only files and folders (which fail on reading) are opened.
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
    throw ShareError(std::string(kAttachmentPathInvalidPrefix) + attachment.source_path);

  SourceFile source(path);
  support::Base64StreamEncoder encoder([&out](std::string_view text) { out.raw(text); });
  std::vector<std::uint8_t> buffer(kReadBytes);
  while (const std::size_t n = source.read(buffer)) encoder.update(buffer.data(), n);
  encoder.finish();
  out.raw("\"}");
}

}  // namespace pellow::share
