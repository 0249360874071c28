/*
 * Decodes each Base64 piece on its own and appends the bytes to one buffer, which belongs to the
 * upload named by upload_id_. A new id starts the buffer afresh; the last piece moves it out and
 * saves it.
 */
#include "share/attachment_import.hpp"

#include <algorithm>

#include "share/share_error.hpp"
#include "support/base64.hpp"

namespace pellow::share {
namespace {

constexpr std::uint64_t kMostReserved = 1ull << 30;

}  // namespace

std::optional<store::SaveMediaAssetResponse> AttachmentUploads::add(const AttachmentPiece& piece,
                                                                    std::string_view base64_text) {
  if (piece.upload_id != upload_id_) {
    upload_id_ = piece.upload_id;
    bytes_ = {};
    // Room for the whole attachment at once (no copies while it grows), up
    // to a size no bundle attachment reaches.
    bytes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(piece.total_chars / 4 * 3, kMostReserved)));
  }
  auto decoded = base64_text.empty() ? std::nullopt : support::decode_base64(base64_text);
  if (!decoded) {
    // Worked out before the reset, since it looks at bytes_: an empty piece after good ones is
    // reported as malformed, not as empty.
    const bool empty = base64_text.empty() && bytes_.empty();
    upload_id_.clear();
    bytes_ = {};
    throw ShareError(empty ? "attachment data is empty" : "attachment data is not Base64");
  }
  bytes_.insert(bytes_.end(), decoded->begin(), decoded->end());
  if (!piece.last) return std::nullopt;

  // State is reset before saving, so a failed save leaves no half-used upload behind.
  std::vector<std::uint8_t> bytes = std::move(bytes_);
  upload_id_.clear();
  bytes_ = {};
  if (bytes.empty()) throw ShareError("attachment data is empty");
  return store::save_media_bytes(piece.kind, piece.file_name, bytes.data(), bytes.size());
}

}  // namespace pellow::share
