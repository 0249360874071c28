#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pellow::support {

// One decoded character: its code point (U+FFFD for a byte that does not start
// a valid sequence) and how many bytes of the input it covers.
struct Utf8Char {
  char32_t code_point;
  std::size_t length;
};

Utf8Char decode_utf8_at(std::string_view text, std::size_t offset);
void append_utf8(std::string& out, char32_t code_point);

bool is_valid_utf8(std::string_view text);
// Every byte that does not start a valid sequence becomes U+FFFD.
std::string to_valid_utf8(std::string_view text);

// The Unicode White_Space property.
bool is_unicode_whitespace(char32_t code_point);
bool is_blank_text(std::string_view text);

// The longest prefix of at most max_bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

}  // namespace pellow::support
