/*
 * Turns a kind, a file name and a block of bytes into a stored media file. The call without a time
 * reads the clock and passes everything to the one with a time, where a MediaAssetWriter takes the
 * bytes first and gives the file its stored name last.
 */
#include "store/media_store.hpp"

#include <chrono>

#include "store/media_asset_writer.hpp"

namespace pellow::store {

std::uint64_t unix_time_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  // A clock set before 1970 gives a negative count, which the unsigned cast would turn into a huge
  // number; it becomes 0.
  return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

// Each answer must also stand in kMediaSubfolderNames: ensure_store_dirs creates only those
// folders and move_unused_media looks only into them.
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
  MediaAssetWriter writer(kind, filename);
  writer.write(data, size);
  return writer.publish_at(now_ms);
}

std::string media_file_too_large_text() {
  return "media file is larger than " + std::to_string(kMaxMediaFileBytes) + " bytes";
}

}  // namespace pellow::store
