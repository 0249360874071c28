/*
 * Returns the whole text of the first candidate that is a regular file, and turns a StoreError,
 * bad UTF-8 or a fruitless search into a CloudManifestError.
 */
#include "cloud/manifest_reader.hpp"

#include "store/posix_file.hpp"
#include "store/store_error.hpp"
#include "support/utf8_text.hpp"

namespace pellow::cloud {

std::string read_manifest_text(const std::vector<std::filesystem::path>& candidates) {
  for (const auto& candidate : candidates) {
    std::error_code ec;
    // With ec given, a failed lookup counts as no regular file, so the search moves on.
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    std::string text;
    try {
      text = store::read_whole_file(candidate);
    } catch (const store::StoreError& e) {
      throw CloudManifestError(e.what());
    }
    if (!support::is_valid_utf8(text)) throw CloudManifestError("stream did not contain valid UTF-8");
    return text;
  }
  throw CloudManifestError("cloud manifest not found");
}

}  // namespace pellow::cloud
