/*
 * Runs a table of range headers against a length of 10 and compares the status and inclusive byte
 * positions. An open or overlong end stops at byte 9, and a suffix counts back from the end, so -3
 * gives 7 to 9.
 */
#include "access/byte_range.hpp"

#include <gtest/gtest.h>

namespace pellow {
namespace {

TEST(ByteRange, HeadersForATenByteFile) {
  struct Case {
    const char* header;
    RangeStatus status;
    std::uint64_t first, last;
  } cases[] = {
      {"bytes=0-", RangeStatus::Satisfiable, 0, 9},    {"bytes=2-5", RangeStatus::Satisfiable, 2, 5},
      {"bytes=5-100", RangeStatus::Satisfiable, 5, 9}, {"bytes=-3", RangeStatus::Satisfiable, 7, 9},
      {"bytes=-30", RangeStatus::Satisfiable, 0, 9},   {"bytes=10-", RangeStatus::Unsatisfiable, 0, 0},
      {"bytes=-0", RangeStatus::Unsatisfiable, 0, 0},  {"bytes=5-2", RangeStatus::None, 0, 0},
      {"bytes=0-1,4-5", RangeStatus::None, 0, 0},      {"items=0-1", RangeStatus::None, 0, 0},
      {"bytes=a-b", RangeStatus::None, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    RangeRequest r = parse_range_header(c.header, 10);
    EXPECT_EQ(r.status, c.status);
    // Other rows carry zeros only to fill the struct, so their positions are not compared.
    if (c.status == RangeStatus::Satisfiable) {
      EXPECT_EQ(r.range.first, c.first);
      EXPECT_EQ(r.range.last, c.last);
    }
  }
}

}  // namespace
}  // namespace pellow
