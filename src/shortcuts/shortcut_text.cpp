/*
 * Brings shortcut texts into one form so that they can be compared as plain bytes. Trimming
 * decodes UTF-8 character by character, forwards from the start and backwards from the end. A
 * malformed byte decodes to a value outside the white space table, so it ends the trim and stays
 * in the text.
 */
#include "shortcuts/shortcut_text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pellow {
namespace {

constexpr std::array<std::uint32_t, 25> kWhiteSpace = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool is_white_space(std::uint32_t cp) {
  return std::find(kWhiteSpace.begin(), kWhiteSpace.end(), cp) != kWhiteSpace.end();
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the character starting at `pos`; 0xFFFFFFFF for a malformed one.
std::uint32_t decode_at(std::string_view s, std::size_t pos, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // Covers a stray continuation byte and a sequence cut short by the end of the text; length 1
  // keeps the caller's position valid.
  if (length == 0 || pos + length > s.size()) {
    length = 1;
    return 0xFFFFFFFF;
  }
  std::uint32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(s[pos + i]);
    if (!is_continuation(byte)) {
      length = 1;
      return 0xFFFFFFFF;
    }
    // Each continuation byte adds six bits: E3 80 80 gives 3, then 0xC0, then 0x3000, the
    // ideographic space.
    cp = (cp << 6) | (byte & 0x3F);
  }
  return cp;
}

}  // namespace

std::string trim_shortcut_text(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 0;
    if (!is_white_space(decode_at(text, begin, length))) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && is_continuation(static_cast<unsigned char>(text[start]))) --start;
    std::size_t length = 0;
    const std::uint32_t cp = decode_at(text, start, length);
    // The character must end exactly at `end`. For the bytes 20 80 the walk back lands on the
    // space, whose length 1 stops short of the stray 80, so nothing is cut.
    if (start + length != end || !is_white_space(cp)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

std::set<std::string> desired_shortcut_set(const std::vector<std::string>& wanted) {
  std::set<std::string> desired;
  for (const std::string& text : wanted) {
    std::string trimmed = trim_shortcut_text(text);
    if (!trimmed.empty()) desired.insert(std::move(trimmed));
  }
  return desired;
}

}  // namespace pellow
