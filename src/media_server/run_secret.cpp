/*
 * Makes a random hexadecimal secret and compares a given text with an expected one.
 */
#include "media_server/run_secret.hpp"

#include <sys/random.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace pellow {

std::string make_run_secret() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, so the loop continues behind those already
  // filled.
  while (got < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0) throw std::runtime_error("no secure random source");
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    // High half first: the byte 0xA7 becomes "a7".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

bool secrets_match(std::string_view expected, std::string_view given) {
  // An empty expected secret matches nothing, not even an empty text.
  if (expected.size() != given.size() || expected.empty()) return false;
  unsigned char diff = 0;
  // Differences are gathered without an early exit, which keeps the time independent of their
  // position.
  for (std::size_t i = 0; i < expected.size(); ++i) diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
  return diff == 0;
}

}  // namespace pellow
