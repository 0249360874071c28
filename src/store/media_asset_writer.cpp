/*
 * Stores media under time-stamped names in two ways: MediaAssetWriter fills a staged file, while
 * publish_media_file renames a file that is already complete. Both sync the content first and then
 * share name_into_place, which looks for a free name and syncs the folder. The paths in the
 * response are the sub-folder form and the normalised full path.
 */
#include "store/media_asset_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "store/file_names.hpp"
#include "store/posix_file.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "support/file_descriptor.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDefaultNameMax = 255;
// How many following milliseconds are tried when a stored name is taken.
constexpr unsigned kNameAttempts = 10000;
constexpr std::size_t kCopyChunkBytes = 1 << 18;

std::size_t name_max(const fs::path& dir) {
  // pathconf answers -1 both on an error and when there is no limit; the default serves for both.
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : kDefaultNameMax;
}

std::string stored_name(std::uint64_t ms, const std::string& sanitized, std::size_t limit) {
  const std::string prefix = std::to_string(ms) + "-";
  // The prefix uses up part of the limit: "1700000000000-" takes 14 bytes, so 241 of 255 remain
  // for the name. The 1 keeps the unsigned subtraction from wrapping round when the prefix alone
  // fills the limit.
  return prefix + shorten_file_name(sanitized, limit > prefix.size() ? limit - prefix.size() : 1);
}

// Names a finished file "<ms>-<name>" in its folder through `place`, which
// answers false when the name is taken; the next millisecond is tried then.
template <typename Place>
SaveMediaAssetResponse name_into_place(const std::string& subfolder, const fs::path& dir, const std::string& sanitized,
                                       std::uint64_t now_ms, Place place) {
  const std::size_t limit = name_max(dir);
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = stored_name(now_ms + attempt, sanitized, limit);
    if (!place(name)) continue;
    // The new directory entry must reach the disk too, or a power loss could take the name away
    // from synced content.
    sync_directory(dir);
    return SaveMediaAssetResponse{subfolder + "/" + name, normalize_path(dir / name)};
  }
  // Reached only when all 10000 names were taken; other failures leave the loop as exceptions.
  throw_system_error(EEXIST);
}

// The media folders exist before the staged file is made in one of them.
fs::path prepared_dir(const std::string& subfolder) {
  if (auto error = ensure_store_dirs()) throw StoreError(*error);
  return media_root() / subfolder;
}

}  // namespace

// The members are built in the order of their declaration, and this order matters: dir_ needs
// subfolder_ and creates the folders, and file_ is then opened inside dir_.
MediaAssetWriter::MediaAssetWriter(std::string_view kind, std::string_view filename)
    : subfolder_(media_subfolder_for_kind(kind)),
      dir_(prepared_dir(subfolder_)),
      sanitized_(sanitize_filename(filename)),
      file_(dir_, throw_system_error) {}

void MediaAssetWriter::write(const void* data, std::size_t size) {
  // Checked before the piece is written, so a refused piece adds nothing to the file or to the
  // count.
  if (written_ + size > kMaxMediaFileBytes) throw StoreError(media_file_too_large_text());
  file_.write(data, size);
  written_ += size;
}

void MediaAssetWriter::copy_from(const fs::path& source) {
  int fd;
  do {
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here and never reach the
    // type check below.
    fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw_system_error(errno);
  support::FileDescriptor in(fd);
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) throw_system_error(errno);
  if (S_ISDIR(st.st_mode)) throw_system_error(EISDIR);
  // A pipe or a device could feed the copy for ever.
  if (!S_ISREG(st.st_mode)) throw_system_error(EINVAL);
  // Refuses a large file before its first byte is copied. write() still counts, because the source
  // may grow while it is read.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxMediaFileBytes) throw StoreError(media_file_too_large_text());
  std::vector<char> chunk(kCopyChunkBytes);
  for (;;) {
    const ssize_t n = ::read(in.get(), chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_system_error(errno);
    }
    if (n == 0) return;
    write(chunk.data(), static_cast<std::size_t>(n));
  }
}

SaveMediaAssetResponse MediaAssetWriter::publish() { return publish_at(unix_time_ms()); }

SaveMediaAssetResponse MediaAssetWriter::publish_at(std::uint64_t now_ms) {
  // Synced once before naming; a retry with the next millisecond changes the name alone.
  file_.sync();
  return name_into_place(subfolder_, dir_, sanitized_, now_ms,
                         [this](const std::string& name) { return file_.publish_as(name); });
}

// Nothing here creates the sub-folder, so it must exist before the call.
SaveMediaAssetResponse publish_media_file(std::string_view kind, std::string_view filename, const fs::path& file) {
  const std::string subfolder = media_subfolder_for_kind(kind);
  const fs::path dir = media_root() / subfolder;
  // The data goes to disk before the rename makes the file visible under its media name.
  sync_file_data(file);
  return name_into_place(subfolder, dir, sanitize_filename(filename), unix_time_ms(),
                         [&](const std::string& name) { return rename_without_replacing(file, dir / name); });
}

}  // namespace pellow::store
