#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pellow {

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
  std::uint64_t length() const { return last - first + 1; }
};

enum class RangeStatus { None, Satisfiable, Unsatisfiable };

struct RangeRequest {
  RangeStatus status = RangeStatus::None;
  ByteRange range;
};

// Reads a "Range" header for a file of `size` bytes. Only single ranges are
// served; a multi-range or malformed header is answered with the whole file.
RangeRequest parse_range_header(std::string_view header, std::uint64_t size);

}  // namespace pellow
