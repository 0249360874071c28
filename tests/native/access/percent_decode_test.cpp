/*
 * Checks that escapes decode to raw bytes, including multi-byte UTF-8, and that cut-off, non-hex
 * or zero-byte escapes give no result.
 */
#include "access/percent_decode.hpp"

#include <gtest/gtest.h>

namespace pellow {
namespace {

TEST(PercentDecode, Cases) {
  EXPECT_EQ(percent_decode("/icons/%E4%B8%BB%E6%8C%81.png"), "/icons/主持.png");
  EXPECT_EQ(percent_decode("%2Fhome%2Fa%20b.mp3"), "/home/a b.mp3");
  EXPECT_EQ(percent_decode("plain"), "plain");
  for (const char* bad : {"%", "%4", "%zz", "a%00b"}) EXPECT_FALSE(percent_decode(bad)) << bad;
}

}  // namespace
}  // namespace pellow
