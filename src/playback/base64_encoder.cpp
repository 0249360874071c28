#include "playback/base64_encoder.hpp"

#include <openssl/evp.h>

#include <algorithm>

namespace pellow {
namespace {

// EVP_EncodeBlock counts in int; whole groups of three keep chunk joins clean.
constexpr std::size_t kChunkBytes = std::size_t{3} << 20;

}  // namespace

// `out` needs room for one byte beyond the encoded text: EVP_EncodeBlock ends each chunk with a
// NUL, which the next chunk overwrites and the returned length leaves out.
std::size_t encode_base64_into(char* out, const std::uint8_t* data, std::size_t size) {
  auto* dst = reinterpret_cast<unsigned char*>(out);
  std::size_t done = 0;
  std::size_t written = 0;
  *dst = '\0';
  while (done < size) {
    const std::size_t n = std::min(kChunkBytes, size - done);
    written += static_cast<std::size_t>(EVP_EncodeBlock(dst + written, data + done, static_cast<int>(n)));
    done += n;
  }
  return written;
}

std::string encode_base64(const std::uint8_t* data, std::size_t size) {
  std::string out(base64_length(size), '\0');
  // The final NUL lands on the string's own terminator, so base64_length(size) characters are
  // enough.
  encode_base64_into(out.data(), data, size);
  return out;
}

}  // namespace pellow
