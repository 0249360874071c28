/*
 * Converts between bytes and Base64 text. Encoding feeds OpenSSL in bounded chunks that join into
 * one text; decoding uses a lookup table of its own and gives up at the first character out of
 * place.
 */
#include "support/base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace pellow::support {
namespace {

// EVP_EncodeBlock counts in int; whole groups of three keep chunk joins clean.
constexpr std::size_t kChunkBytes = std::size_t{3} << 20;

// The value of every alphabet character; -1 for every other byte.
constexpr std::array<std::int8_t, 256> kSextets = [] {
  std::array<std::int8_t, 256> table{};
  // Zero is the value of "A", so bytes outside the alphabet need a mark of their own.
  table.fill(-1);
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int v = 0; v < 64; ++v) table[static_cast<unsigned char>(kAlphabet[v])] = static_cast<std::int8_t>(v);
  return table;
}();

int sextet(char c) { return kSextets[static_cast<unsigned char>(c)]; }

}  // namespace

std::size_t encode_base64_into(char* out, const std::uint8_t* data, std::size_t size) {
  auto* dst = reinterpret_cast<unsigned char*>(out);
  std::size_t done = 0;
  std::size_t written = 0;
  *dst = '\0';
  while (done < size) {
    const std::size_t n = std::min(kChunkBytes, size - done);
    // Each call ends its text with a NUL that the count leaves out, so the next chunk overwrites
    // it and only the last one stays.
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
  if (text.empty()) return std::vector<std::uint8_t>{};
  // The padding fixes the size before anything is decoded: "TQ==" has two, so 4 / 4 * 3 - 2 = 1
  // byte.
  const std::size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> out(text.size() / 4 * 3 - padding);
  std::uint8_t* to = out.data();
  const std::size_t body = text.size() - 4;
  for (std::size_t i = 0; i < body; i += 4) {
    const int a = sextet(text[i]), b = sextet(text[i + 1]), c = sextet(text[i + 2]), d = sextet(text[i + 3]);
    // A -1 sets the sign bit, so the combined value is negative as soon as one of the four is
    // invalid. "=" is refused here too, as it may stand only in the last group.
    if ((a | b | c | d) < 0) return std::nullopt;
    const auto group = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
    *to++ = static_cast<std::uint8_t>(group >> 16);
    *to++ = static_cast<std::uint8_t>(group >> 8);
    *to++ = static_cast<std::uint8_t>(group);
  }
  // The final group: "=" only as its padding.
  std::uint32_t group = 0;
  for (std::size_t j = 0; j < 4; ++j) {
    int v = sextet(text[body + j]);
    if (v < 0) {
      // With two paddings "=" may stand at positions 2 and 3, so "T===" fails at position 1.
      if (text[body + j] != '=' || j < 4 - padding) return std::nullopt;
      v = 0;
    }
    group = (group << 6) | static_cast<std::uint32_t>(v);
  }
  *to++ = static_cast<std::uint8_t>(group >> 16);
  if (padding < 2) *to++ = static_cast<std::uint8_t>(group >> 8);
  if (padding < 1) *to = static_cast<std::uint8_t>(group);
  return out;
}

}  // namespace pellow::support
