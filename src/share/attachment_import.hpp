#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/media_store.hpp"

namespace pellow::share {

// One piece of an imported attachment's Base64 text. The page sends the text
// as it stands in the bundle, in pieces of whole 4-character groups: one
// large string through the bridge costs far more time and memory than the
// same text in pieces, and a list of numbers costs more still.
struct AttachmentPiece {
  std::string upload_id;          // the same for every piece of one attachment
  std::uint64_t total_chars = 0;  // length of the whole Base64 text
  bool last = false;
  std::string kind;  // media kind of the saved file ("sound", "bgm", ...)
  std::string file_name;
};

// Gathers the decoded pieces of one attachment at a time and saves them as a
// new media file with the last piece. A piece of another upload drops an
// unfinished one (a page that reloaded mid-import never finishes it).
class AttachmentUploads {
 public:
  // Answers the saved file with the last piece, none before. Throws
  // ShareError for empty or malformed data (dropping the upload), StoreError
  // when the file cannot be written.
  std::optional<store::SaveMediaAssetResponse> add(const AttachmentPiece& piece, std::string_view base64_text);

 private:
  std::string upload_id_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace pellow::share
