#include "support/unicode_trim.hpp"

#include <cstddef>
#include <cstdint>

#include "support/utf8_text.hpp"

namespace pellow::support {
namespace {

// Length of the white-space character starting at `i`, or 0.
std::size_t white_space_at(std::string_view s, std::size_t i) {
  const Utf8Char ch = decode_utf8_at(s, i);
  return is_unicode_whitespace(ch.code_point) ? ch.length : 0;
}

// Start of the UTF-8 character that ends just before `end`.
std::size_t char_start_before(std::string_view s, std::size_t end) {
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
    if (start < begin || white_space_at(text, start) != end - start) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace pellow::support
