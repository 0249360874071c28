/*
 * Streams an archive into a folder and refuses it at the first entry that breaks a rule. For each
 * entry the path is normalised first, then links and special types are rejected, and only then is
 * anything created on disk. One running byte total is passed through all the files, so the size
 * limit holds for the archive as a whole. When an error is thrown, what was already written stays
 * in the target folder for the caller to deal with.
 */
#include "update/archive_unpacker.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>

#include "support/system_error_text.hpp"
#include "update/file_write.hpp"
#include "update/update_error.hpp"

namespace pellow {
namespace {

namespace fs = std::filesystem;

// Far above any real release; stops an archive that expands without end.
constexpr std::uint64_t kMaxUnpackedBytes = 4ull << 30;

// Lets the unique_ptr free the reader on every way out, including the throws in the middle of an
// entry.
struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};

// libarchive may have no message for a failure, and building a string from null would be
// undefined.
std::string archive_failure(archive* a) {
  const char* text = archive_error_string(a);
  return std::string("the update archive cannot be read: ") + (text ? text : "unknown error");
}

// The entry's path relative to the archive root, or empty when it names the
// root itself; refuses paths that would leave it.
fs::path safe_relative_path(const char* name) {
  if (!name || !*name) throw UpdateError("the update archive has an entry without a name");
  const std::string text = name;
  if (text[0] == '/') throw UpdateError("the update archive has an absolute path: " + text);
  fs::path out;
  std::size_t start = 0;
  // Reaching text.size() still runs one round with an empty part, as for the trailing slash in
  // "lib/"; start then passes the size and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    if (part == "..") throw UpdateError("the update archive has a path leaving its folder: " + text);
    // Dropping empty and "." parts gives equal files equal paths: "a//./b" becomes a/b. The check
    // for duplicates depends on this.
    if (!part.empty() && part != ".") out /= part;
    start = end + 1;
  }
  return out;
}

// `relative` may be empty, for the root itself, and then nothing is created.
void make_folders(const fs::path& root, const fs::path& relative) {
  fs::path at = root;
  for (const auto& part : relative) {
    at /= part;
    if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST)
      throw UpdateError("cannot create " + at.string() + ": " + support::os_error_text(errno));
    // mkdir also answers EEXIST for a file or a symbolic link. lstat does not follow links, so
    // only a real folder passes here.
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      throw UpdateError("the update archive uses " + relative.string() + " both as a file and as a folder");
  }
}

// The mode keeps the execute bits of the entry: 0777 becomes 0755, and 0444 becomes 0644.
void unpack_file(archive* a, archive_entry* entry, const fs::path& target, std::uint64_t& total) {
  // Owner may always rewrite; nobody else may write; no set-id bits.
  const mode_t mode = (archive_entry_perm(entry) & 0755) | 0600;
  // O_EXCL refuses a name that already exists, so an entry cannot write into an earlier file.
  support::FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (fd.get() < 0) throw UpdateError("cannot create " + target.string() + ": " + support::os_error_text(errno));
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  la_int64_t written_to = 0;
  while (true) {
    // The block belongs to libarchive and holds only until the next read, so it is written out
    // before the loop goes round.
    const int rc = archive_read_data_block(a, &block, &size, &offset);
    if (rc == ARCHIVE_EOF) break;
    if (rc < ARCHIVE_WARN) throw UpdateError(archive_failure(a));
    total += size;
    // Checked before the write, so the block that crosses the limit does not reach the disk.
    if (total > kMaxUnpackedBytes) throw UpdateError("the update archive unpacks to more than 4 GiB");
    // Blocks of a sparse file can skip ahead. After 512 bytes at offset 0, a block at 4096 makes
    // the seek leave a gap that reads as zeros.
    if (offset != written_to && ::lseek(fd.get(), offset, SEEK_SET) < 0)
      throw UpdateError("cannot write " + target.string() + ": " + support::os_error_text(errno));
    write_all(fd.get(), block, size, target);
    written_to = offset + static_cast<la_int64_t>(size);
  }
  // Sparse tails leave the file shorter than the entry says.
  if (archive_entry_size_is_set(entry) && ::ftruncate(fd.get(), archive_entry_size(entry)) != 0)
    throw UpdateError("cannot write " + target.string() + ": " + support::os_error_text(errno));
  ::fchmod(fd.get(), mode);  // not narrowed by the process umask
  sync_and_close(fd, target);
}

}  // namespace

std::vector<fs::path> unpack_update_archive(const fs::path& archive_file, const fs::path& into) {
  std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
  if (!a) throw UpdateError("the update archive cannot be read: out of memory");
  archive_read_support_filter_all(a.get());
  archive_read_support_format_all(a.get());
  // Read from the file in blocks: an archive is never held whole in memory.
  if (archive_read_open_filename(a.get(), archive_file.c_str(), 64 * 1024) != ARCHIVE_OK)
    throw UpdateError(archive_failure(a.get()));

  std::vector<fs::path> files;
  std::set<fs::path> seen;
  std::uint64_t total = 0;
  archive_entry* entry = nullptr;
  while (true) {
    const int rc = archive_read_next_header(a.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    // Warnings let the entry through; only codes below ARCHIVE_WARN, which are failures, stop the
    // unpacking.
    if (rc < ARCHIVE_WARN) throw UpdateError(archive_failure(a.get()));

    const char* name = archive_entry_pathname_utf8(entry);
    // The UTF-8 form is null when the stored name cannot be converted, so the raw name is used. If
    // that is null too, safe_relative_path throws before `name` is used in a message.
    if (!name) name = archive_entry_pathname(entry);
    const fs::path relative = safe_relative_path(name);
    // Tested ahead of the type, because a hard link entry can present itself as a regular file.
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
      throw UpdateError("the update archive holds a link, which is not installed: " + std::string(name));

    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) {
      make_folders(into, relative);
      continue;
    }
    if (type != AE_IFREG)
      throw UpdateError("the update archive holds an entry that is not a file or folder: " + std::string(name));
    if (relative.empty()) throw UpdateError("the update archive has a file without a name");
    if (!seen.insert(relative).second)
      throw UpdateError("the update archive holds the same file twice: " + relative.string());
    // An archive may list a file without listing its folders, so the parents are made here as
    // well.
    make_folders(into, relative.parent_path());
    unpack_file(a.get(), entry, into / relative, total);
    files.push_back(relative);
  }
  if (files.empty()) throw UpdateError("the update archive holds no files");
  return files;
}

}  // namespace pellow
