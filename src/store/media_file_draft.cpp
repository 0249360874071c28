/*
 * Collects bytes in a staged file inside the folder of a media kind and names it at the end. The
 * constructor creates the folders and opens the file, write() adds to it, and publish() syncs the
 * content, looks for a free name and syncs the folder. The file name is needed only at publish(),
 * so writing can begin before it is known.
 */
#include "store/media_file_draft.hpp"

#include <unistd.h>

#include <cerrno>

#include "store/file_names.hpp"
#include "store/posix_file.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDefaultNameMax = 255;
// How many following milliseconds are tried when a stored name is taken.
constexpr unsigned kNameAttempts = 10000;

std::size_t name_max(const fs::path& dir) {
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : kDefaultNameMax;
}

std::string stored_name(std::uint64_t ms, const std::string& sanitized, std::size_t limit) {
  const std::string prefix = std::to_string(ms) + "-";
  // The name gets what the prefix leaves of the limit; the 1 keeps the unsigned subtraction from
  // wrapping round.
  return prefix + shorten_file_name(sanitized, limit > prefix.size() ? limit - prefix.size() : 1);
}

// The folders exist before the staged file is opened in one of them.
fs::path kind_dir(const std::string& subfolder) {
  if (auto error = ensure_store_dirs()) throw StoreError(*error);
  return media_root() / subfolder;
}

}  // namespace

MediaFileDraft::MediaFileDraft(std::string_view kind)
    : subfolder_(media_subfolder_for_kind(kind)), dir_(kind_dir(subfolder_)), file_(dir_, throw_system_error) {}

void MediaFileDraft::write(const void* data, std::size_t size) { file_.write(data, size); }

SaveMediaAssetResponse MediaFileDraft::publish(std::string_view filename, std::uint64_t now_ms) {
  const std::string sanitized = sanitize_filename(filename);
  const std::size_t limit = name_max(dir_);
  // Must come before the name appears, and once is enough, as the retries do not touch the
  // content.
  file_.sync();
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = stored_name(now_ms + attempt, sanitized, limit);
    // If "1000-a.mp3" is taken, "1001-a.mp3" is tried, so the number in the name can lie ahead of
    // now_ms.
    if (!file_.publish_as(name)) continue;
    sync_directory(dir_);
    return SaveMediaAssetResponse{subfolder_ + "/" + name, normalize_path(dir_ / name)};
  }
  throw_system_error(EEXIST);
}

}  // namespace pellow::store
