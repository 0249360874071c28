/*
 * Turns a manifest's date text into fields and prints those fields for display. The parser works
 * by fixed positions and answers nullopt for text out of shape or range; the time stays in its
 * written offset, with no conversion to UTC.
 */
#include "update/release_date.hpp"

#include <cstdio>

namespace pellow {
namespace {

std::optional<int> digits(std::string_view s, std::size_t at, std::size_t count) {
  if (at + count > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

bool is_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table; the caller tests the month earlier in the same
// condition.
int days_in_month(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 2 && is_leap(y)) ? 29 : days[m - 1];
}

}  // namespace

std::optional<ReleaseDate> parse_release_date(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS
  if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[13] != ':' || s[16] != ':') return std::nullopt;
  if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return std::nullopt;
  ReleaseDate d;
  const auto y = digits(s, 0, 4), mo = digits(s, 5, 2), da = digits(s, 8, 2);
  const auto h = digits(s, 11, 2), mi = digits(s, 14, 2), se = digits(s, 17, 2);
  if (!y || !mo || !da || !h || !mi || !se) return std::nullopt;
  d.year = *y, d.month = *mo, d.day = *da, d.hour = *h, d.minute = *mi, d.second = *se;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > days_in_month(d.year, d.month)) return std::nullopt;
  if (d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;

  // Index 19 exists because at least 20 characters were required: 19 of date and time, and one for
  // the offset.
  std::size_t at = 19;
  if (s[at] == '.') {
    ++at;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') d.fraction += s[at++];
    if (d.fraction.empty() || d.fraction.size() > 9) return std::nullopt;
  }
  if (at >= s.size()) return std::nullopt;
  if ((s[at] == 'Z' || s[at] == 'z') && at + 1 == s.size()) return d;
  if ((s[at] != '+' && s[at] != '-') || at + 6 != s.size() || s[at + 3] != ':') return std::nullopt;
  const auto oh = digits(s, at + 1, 2), om = digits(s, at + 4, 2);
  if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
  // "-05:30" gives (5 * 3600 + 30 * 60) * -1 = -19800.
  d.offset_seconds = (*oh * 3600 + *om * 60) * (s[at] == '-' ? -1 : 1);
  return d;
}

std::string format_release_date(const ReleaseDate& d) {
  // Trailing zeros go: "250" prints as "25", while an empty or all-zero fraction prints as "0".
  const auto last_digit = d.fraction.find_last_not_of('0');
  const std::string fraction = last_digit == std::string::npos ? "0" : d.fraction.substr(0, last_digit + 1);
  // The sign is printed apart from the magnitude; otherwise -1800 would lose it, as its hour field
  // is 0.
  const int offset = d.offset_seconds < 0 ? -d.offset_seconds : d.offset_seconds;
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %d:%02d:%02d.%s %c%02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second, fraction.c_str(), d.offset_seconds < 0 ? '-' : '+', offset / 3600, offset / 60 % 60,
                offset % 60);
  return text;
}

}  // namespace pellow
