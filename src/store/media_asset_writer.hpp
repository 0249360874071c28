#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/media_store.hpp"
#include "support/staged_file.hpp"

namespace pellow::store {

// One media file on its way into the kind's sub-folder: written piece by
// piece (or copied from another file) without a visible name, then named
// "<milliseconds since 1970>-<sanitised name>" by the rules of
// save_media_bytes. A writer that is dropped before publishing leaves
// nothing behind, so an upload that breaks off or a killed process never
// leaves half a file under a media name. Every failure throws StoreError
// with the system's text.
class MediaAssetWriter {
 public:
  MediaAssetWriter(std::string_view kind, std::string_view filename);
  MediaAssetWriter(const MediaAssetWriter&) = delete;
  MediaAssetWriter& operator=(const MediaAssetWriter&) = delete;

  void write(const void* data, std::size_t size);
  // The whole content of a regular file; refused (and nothing written) when
  // it is not one or holds more than kMaxMediaFileBytes.
  void copy_from(const std::filesystem::path& source);
  std::uint64_t bytes_written() const { return written_; }

  // Puts the content on the disk and names it; a name already taken moves
  // to the next free millisecond. Once only.
  SaveMediaAssetResponse publish();
  SaveMediaAssetResponse publish_at(std::uint64_t now_ms);

 private:
  std::string subfolder_;
  std::filesystem::path dir_;
  std::string sanitized_;
  support::StagedFile file_;
  std::uint64_t written_ = 0;
};

}  // namespace pellow::store
