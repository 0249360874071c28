#include "store/media_store.hpp"

#include <chrono>

#include "store/media_file_draft.hpp"

namespace pellow::store {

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
  MediaFileDraft file(kind);
  file.write(data, size);
  return file.publish(filename, now_ms);
}

}  // namespace pellow::store
