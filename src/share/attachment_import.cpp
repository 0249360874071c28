#include "share/attachment_import.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "share/share_error.hpp"

namespace pellow::share {
namespace {

struct EncodeCtxFree {
  void operator()(EVP_ENCODE_CTX* c) const { EVP_ENCODE_CTX_free(c); }
};

// OpenSSL's decoder takes at most INT_MAX characters per call; whole
// 4-character groups keep the pieces independent of each other.
constexpr std::size_t kPieceChars = 1 << 24;

constexpr std::uint64_t kMostReserved = 1ull << 30;

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_attachment_data(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::unique_ptr<EVP_ENCODE_CTX, EncodeCtxFree> ctx(EVP_ENCODE_CTX_new());
  if (!ctx) return std::nullopt;
  EVP_DecodeInit(ctx.get());
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t written = 0;
  for (std::size_t at = 0; at < text.size(); at += kPieceChars) {
    const std::string_view piece = text.substr(at, kPieceChars);
    int n = 0;
    if (EVP_DecodeUpdate(ctx.get(), out.data() + written, &n, reinterpret_cast<const unsigned char*>(piece.data()),
                         static_cast<int>(piece.size())) < 0)
      return std::nullopt;
    written += static_cast<std::size_t>(n);
  }
  int n = 0;
  if (EVP_DecodeFinal(ctx.get(), out.data() + written, &n) < 0) return std::nullopt;
  written += static_cast<std::size_t>(n);
  out.resize(written);
  return out;
}

std::optional<store::SaveMediaAssetResponse> AttachmentUploads::add(const AttachmentPiece& piece,
                                                                   std::string_view base64_text) {
  if (piece.upload_id != upload_id_) {
    upload_id_ = piece.upload_id;
    bytes_ = {};
    // Room for the whole attachment at once (no copies while it grows), up
    // to a size no bundle attachment reaches.
    bytes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(piece.total_chars / 4 * 3, kMostReserved)));
  }
  auto decoded = base64_text.empty() ? std::nullopt : decode_attachment_data(base64_text);
  if (!decoded) {
    const bool empty = base64_text.empty() && bytes_.empty();
    upload_id_.clear();
    bytes_ = {};
    throw ShareError(empty ? "attachment data is empty" : "attachment data is not Base64");
  }
  bytes_.insert(bytes_.end(), decoded->begin(), decoded->end());
  if (!piece.last) return std::nullopt;

  std::vector<std::uint8_t> bytes = std::move(bytes_);
  upload_id_.clear();
  bytes_ = {};
  if (bytes.empty()) throw ShareError("attachment data is empty");
  return store::save_media_bytes(piece.kind, piece.file_name, bytes.data(), bytes.size());
}

}  // namespace pellow::share
