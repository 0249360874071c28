#include "store/media_store.hpp"

#include <unistd.h>

#include <chrono>

#include "store/file_names.hpp"
#include "store/posix_file.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "support/staged_file.hpp"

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
  return prefix + shorten_file_name(sanitized, limit > prefix.size() ? limit - prefix.size() : 1);
}

}  // namespace

std::uint64_t unix_time_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

std::string media_subfolder_for_kind(std::string_view kind) {
  if (kind == "sound") return "sounds";
  if (kind == "bgm") return "bgm";
  if (kind == "recording") return "recordings";
  return "misc";
}

SaveMediaAssetResponse save_media_bytes(std::string_view kind, std::string_view filename, const std::uint8_t* data,
                                        std::size_t size) {
  return save_media_bytes_at(kind, filename, data, size, unix_time_ms());
}

SaveMediaAssetResponse save_media_bytes_at(std::string_view kind, std::string_view filename, const std::uint8_t* data,
                                           std::size_t size, std::uint64_t now_ms) {
  if (auto error = ensure_store_dirs()) throw StoreError(*error);
  const std::string subfolder = media_subfolder_for_kind(kind);
  const fs::path dir = media_root() / subfolder;
  const std::string sanitized = sanitize_filename(filename);
  const std::size_t limit = name_max(dir);

  support::StagedFile file(dir, throw_system_error);
  file.write(data, size);
  file.sync();
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = stored_name(now_ms + attempt, sanitized, limit);
    if (!file.publish_as(name)) continue;
    sync_directory(dir);
    return SaveMediaAssetResponse{subfolder + "/" + name, normalize_path(dir / name)};
  }
  throw_system_error(EEXIST);
}

SaveMediaAssetResponse publish_media_file(std::string_view kind, std::string_view filename, const fs::path& file) {
  const std::string subfolder = media_subfolder_for_kind(kind);
  const fs::path dir = media_root() / subfolder;
  const std::string sanitized = sanitize_filename(filename);
  const std::size_t limit = name_max(dir);
  sync_file_data(file);
  const std::uint64_t now_ms = unix_time_ms();
  for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = stored_name(now_ms + attempt, sanitized, limit);
    if (!rename_without_replacing(file, dir / name)) continue;
    sync_directory(dir);
    return SaveMediaAssetResponse{subfolder + "/" + name, normalize_path(dir / name)};
  }
  throw_system_error(EEXIST);
}

}  // namespace pellow::store
