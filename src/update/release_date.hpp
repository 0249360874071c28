#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pellow {

// A release date-time with its UTC offset, as the manifest gives it
// (RFC 3339, "2025-03-01T08:30:00.25+08:00").
struct ReleaseDate {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  std::string fraction;  // digits after the point, as written
  int offset_seconds = 0;
};

std::optional<ReleaseDate> parse_release_date(std::string_view text);

// "2025-03-01 8:30:00.25 +08:00:00": the page shows this text as it stands.
std::string format_release_date(const ReleaseDate& date);

}  // namespace pellow
