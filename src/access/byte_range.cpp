/*
 * Turns an HTTP Range header and a resource size into one inclusive byte range. The header is
 * trimmed and split at its first dash, and each side must be a complete decimal number. Unusable
 * text, another unit or a list of ranges gives a default RangeRequest; a well-formed range that
 * holds no byte of the resource gives Unsatisfiable.
 */
#include "access/byte_range.hpp"

#include <charconv>

namespace pellow {
namespace {

std::optional<std::uint64_t> parse_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Rejects overflow and trailing characters; from_chars itself accepts neither a sign nor leading
  // spaces here.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

RangeRequest parse_range_header(std::string_view header, std::uint64_t size) {
  header = trim(header);
  constexpr std::string_view unit = "bytes=";
  if (header.substr(0, unit.size()) != unit) return {};
  std::string_view range_text = trim(header.substr(unit.size()));
  if (range_text.find(',') != std::string_view::npos) return {};
  auto dash = range_text.find('-');
  if (dash == std::string_view::npos) return {};
  auto first_text = trim(range_text.substr(0, dash));
  auto last_text = trim(range_text.substr(dash + 1));
  RangeRequest out;
  if (first_text.empty()) {
    // Suffix form: the last N bytes.
    auto n = parse_number(last_text);
    if (!n) return {};
    if (*n == 0 || size == 0) return {RangeStatus::Unsatisfiable, {}};
    // Of 1000 bytes, "-200" gives 800 to 999, and "-5000" is cut to the whole resource.
    std::uint64_t count = *n < size ? *n : size;
    return {RangeStatus::Satisfiable, {size - count, size - 1}};
  }
  auto first = parse_number(first_text);
  if (!first) return {};
  // Also catches size 0, so size - 1 below cannot wrap.
  if (*first >= size) return {RangeStatus::Unsatisfiable, {}};
  std::uint64_t last = size - 1;
  if (!last_text.empty()) {
    auto l = parse_number(last_text);
    if (!l || *l < *first) return {};
    last = *l < size - 1 ? *l : size - 1;
  }
  return {RangeStatus::Satisfiable, {*first, last}};
}

}  // namespace pellow
