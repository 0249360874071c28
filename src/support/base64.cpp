#include "support/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>

namespace pellow::support {
namespace {

// EVP_EncodeBlock counts in int; whole groups of three keep chunk joins clean.
constexpr std::size_t kChunkBytes = std::size_t{3} << 20;

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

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
  encode_base64_into(out.data(), data, size);
  return out;
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      int v = sextet(c);
      if (v < 0) {
        // "=" only as the padding of the final group.
        if (c != '=' || !last || j < 4 - padding) return std::nullopt;
        v = 0;
      }
      group = (group << 6) | static_cast<std::uint32_t>(v);
    }
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (!last || padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (!last || padding < 1) out.push_back(static_cast<std::uint8_t>(group));
  }
  return out;
}

}  // namespace pellow::support
