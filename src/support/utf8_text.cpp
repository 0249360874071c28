/*
 * Decodes, checks, repairs and cuts UTF-8 text. The scans step through the text by the length
 * decode_utf8_at returns, which is at least 1 even for a bad byte, so they reach the end. A bad
 * byte is reported as U+FFFD with length 1, and the validity check and the repair both rely on
 * that pair.
 */
#include "support/utf8_text.hpp"

namespace pellow::support {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_continuation(unsigned char c) { return (c >> 6) == 0x2; }

}  // namespace

// `i` must be below text.size(), since the first byte is read without a check.
Utf8Char decode_utf8_at(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char c = byte(0);
  if (c < 0x80) return {c, 1};
  // The high bits of the first byte give the length: 110 means 2, 1110 means 3 and 11110 means 4.
  // A stray continuation byte matches none and gives 0.
  std::size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > text.size()) return {kReplacement, 1};
  // A broken sequence covers just its first byte, so in E2 41 the 'A' is still read as a character
  // of its own.
  for (std::size_t k = 1; k < len; ++k) {
    if (!is_continuation(byte(k))) return {kReplacement, 1};
  }
  char32_t cp = 0;
  if (len == 2) cp = c & 0x1F;
  if (len == 3) cp = c & 0x0F;
  if (len == 4) cp = c & 0x07;
  // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(k) & 0x3F);
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {kReplacement, 1};
  return {cp, len};
}

// Expects a code point up to 0x10FFFF, the end of the four-byte form's use in Unicode.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {  // fast path for ASCII
      ++i;
      continue;
    }
    const Utf8Char ch = decode_utf8_at(text, i);
    // The length matters: a U+FFFD really present in the text is EF BF BD with length 3, and is
    // valid.
    if (ch.code_point == kReplacement && ch.length == 1) return false;
    i += ch.length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  // A replaced byte grows from one byte to three, so the 8 spare bytes cover four replacements
  // before the string must grow.
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char ch = decode_utf8_at(text, i);
    if (ch.code_point == kReplacement && ch.length == 1) {
      append_utf8(out, kReplacement);
    } else {
      out.append(text.substr(i, ch.length));
    }
    i += ch.length;
  }
  return out;
}

bool is_unicode_whitespace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Empty text counts as blank; an invalid byte does not, as U+FFFD is not white space.
bool is_blank_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char ch = decode_utf8_at(text, i);
    if (!is_unicode_whitespace(ch.code_point)) return false;
    i += ch.length;
  }
  return true;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // text[end] is the first byte left out. While it continues a character, the cut moves back: 'a'
  // followed by E2 82 AC with a limit of 3 goes from 3 to 1 and keeps only 'a'.
  std::size_t end = max_bytes;
  while (end > 0 && is_continuation(static_cast<unsigned char>(text[end]))) --end;
  return text.substr(0, end);
}

}  // namespace pellow::support
