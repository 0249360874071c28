#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pellow::store {

struct SaveMediaAssetResponse {
  std::string media_path;  // sub-folder "/" stored name, relative to the media root
  std::string file_path;   // absolute path of the written file
};

// The media sub-folder of a kind: "sound" -> "sounds", "bgm" -> "bgm",
// "recording" -> "recordings", anything else -> "misc" (exact match).
std::string media_subfolder_for_kind(std::string_view kind);

// Stores the bytes as "<milliseconds since 1970>-<sanitised name>" in the
// kind's sub-folder. A stored name never replaces an existing file: a name
// already taken moves to the next free millisecond. Names longer than the
// file system allows are shortened, keeping the extension. The content is on
// the disk before this answers. Throws StoreError with the system's text.
SaveMediaAssetResponse save_media_bytes(std::string_view kind, std::string_view filename, const std::uint8_t* data,
                                        std::size_t size);
// The same at a given clock reading, in milliseconds since 1970.
SaveMediaAssetResponse save_media_bytes_at(std::string_view kind, std::string_view filename, const std::uint8_t* data,
                                           std::size_t size, std::uint64_t now_ms);

// Gives a complete file that already lies in the kind's sub-folder its stored
// name as above, by renaming it: nothing is copied, so a full disk cannot
// stop it. The file is synced first. Throws StoreError with the system's text.
SaveMediaAssetResponse publish_media_file(std::string_view kind, std::string_view filename,
                                          const std::filesystem::path& file);

std::uint64_t unix_time_ms();

// The largest media file the store takes: as much as the audio reader plays.
inline constexpr std::uint64_t kMaxMediaFileBytes = std::uint64_t{512} << 20;
// The refusal of anything larger.
std::string media_file_too_large_text();

}  // namespace pellow::store
