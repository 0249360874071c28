#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "store/media_store.hpp"
#include "support/staged_file.hpp"

namespace pellow::store {

// A media file written piece by piece into its kind's sub-folder, where
// nothing of it can be seen until it is published under the store's media
// name. A draft never published leaves no file behind. Throws StoreError
// with the system's text.
class MediaFileDraft {
 public:
  explicit MediaFileDraft(std::string_view kind);

  void write(const void* data, std::size_t size);
  // Puts the content on the disk and names it "<now_ms>-<sanitised name>",
  // moving to the next free millisecond while a name is taken.
  SaveMediaAssetResponse publish(std::string_view filename, std::uint64_t now_ms);

 private:
  std::string subfolder_;
  std::filesystem::path dir_;
  support::StagedFile file_;
};

}  // namespace pellow::store
