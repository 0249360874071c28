/*
 * Strips Unicode white space from both ends of UTF-8 text without copying; the result points into
 * the caller's buffer and must not outlive it. The front is decoded forwards, while the back first
 * steps to a character's start and then decodes it with the same function.
 */
#include "playback/unicode_trim.hpp"

#include <cstddef>
#include <cstdint>

namespace pellow {
namespace {

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // Covers the run of typographic spaces; the zero-width space U+200B lies just outside and is
      // kept.
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Length of the white-space character starting at `i`, or 0.
std::size_t white_space_at(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  if (b0 < 0x80) return is_white_space(b0) ? 1 : 0;
  auto cont = [&](std::size_t k) {
    // The bounds test comes first, so a sequence cut off at the end of the text counts as no white
    // space.
    return i + k < s.size() && (static_cast<std::uint8_t>(s[i + k]) & 0xC0) == 0x80;
  };
  auto bits = [&](std::size_t k) { return static_cast<char32_t>(static_cast<std::uint8_t>(s[i + k]) & 0x3F); };
  if ((b0 & 0xE0) == 0xC0 && cont(1)) {
    // For C2 A0 this is (0x02 << 6) | 0x20, the no-break space U+00A0.
    char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | bits(1);
    return is_white_space(c) ? 2 : 0;
  }
  if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (bits(1) << 6) | bits(2);
    return is_white_space(c) ? 3 : 0;
  }
  return 0;  // no white space lies outside the first three UTF-8 lengths
}

// Start of the UTF-8 character that ends just before `end`.
std::size_t char_start_before(std::string_view s, std::size_t end) {
  // Needs `end` above 0, or the subtraction wraps; the caller's loop condition ensures it.
  std::size_t i = end - 1;
  while (i > 0 && end - i < 4 && (static_cast<std::uint8_t>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string_view trim_unicode_whitespace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t n = white_space_at(text, begin);
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = char_start_before(text, end);
    // The lengths must agree exactly: a space followed by a stray 0x80 spans two bytes but decodes
    // as one, so trimming stops. The first test keeps the step back from entering what the front
    // loop already removed.
    if (start < begin || white_space_at(text, start) != end - start) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace pellow
