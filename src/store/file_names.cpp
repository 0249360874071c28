/*
 * Turns a user's name into a single path component and cuts names to a byte limit. Sanitising
 * decodes the text to code points, edits those and encodes them again, so a multi-byte character
 * is replaced or dropped whole. Shortening cuts the part before the extension and does not
 * sanitise, so a caller that needs both sanitises first.
 */
#include "store/file_names.hpp"

#include <vector>

#include "support/utf8_text.hpp"

namespace pellow::store {
namespace {

// Longer tails after the last dot are treated as part of the name.
constexpr std::size_t kMaxExtensionBytes = 16;

bool is_replaced(char32_t cp) {
  switch (cp) {
    case U'"':
    case U'*':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'\\':
    case U'|':
      return true;
    default:
      // Besides the controls below U+0020, DEL and the range U+0080 to U+009F are replaced.
      return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F);
  }
}

std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const support::Utf8Char ch = support::decode_utf8_at(text, i);
    out.push_back(ch.code_point);
    i += ch.length;
  }
  return out;
}

template <typename Pred>
void trim(std::vector<char32_t>& chars, Pred drop) {
  std::size_t begin = 0, end = chars.size();
  while (begin < end && drop(chars[begin])) ++begin;
  while (end > begin && drop(chars[end - 1])) --end;
  chars = std::vector<char32_t>(chars.begin() + begin, chars.begin() + end);
}

std::string trim_trailing_blanks(std::string_view text) {
  std::vector<char32_t> chars = decode(text);
  while (!chars.empty() && support::is_unicode_whitespace(chars.back())) chars.pop_back();
  std::string out;
  for (char32_t cp : chars) support::append_utf8(out, cp);
  return out;
}

}  // namespace

std::string sanitize_filename(std::string_view name) {
  std::vector<char32_t> chars = decode(name);
  trim(chars, support::is_unicode_whitespace);
  for (char32_t& cp : chars) {
    if (is_replaced(cp)) cp = U'_';
  }
  // Runs after the replacement: "../a.txt" has become ".._a.txt" and now ends as "_a.txt".
  trim(chars, [](char32_t cp) { return cp == U'.'; });
  // Removing dots can bare blanks that stood behind them: ". a" is " a" at this point.
  trim(chars, support::is_unicode_whitespace);
  if (chars.empty()) return "asset.bin";
  std::string out;
  out.reserve(name.size());
  for (char32_t cp : chars) support::append_utf8(out, cp);
  return out;
}

std::string shorten_file_name(std::string_view name, std::size_t max_bytes) {
  if (name.size() <= max_bytes) return std::string(name);
  std::string_view extension;
  const std::size_t dot = name.rfind('.');
  // The extension counts its dot and must leave a byte for the stem; a name like ".profile" is all
  // stem. With max_bytes 10, "holiday.jpeg" keeps ".jpeg" (5 bytes) and 5 bytes of stem:
  // "holid.jpeg".
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= kMaxExtensionBytes &&
      name.size() - dot < max_bytes) {
    extension = name.substr(dot);
  }
  const std::string_view stem = name.substr(0, name.size() - extension.size());
  std::string kept = trim_trailing_blanks(support::utf8_prefix(stem, max_bytes - extension.size()));
  // A prefix made of blanks alone is kept as it is, so that the result is not just an extension.
  if (kept.empty()) kept = std::string(support::utf8_prefix(stem, max_bytes - extension.size()));
  return kept + std::string(extension);
}

}  // namespace pellow::store
