/*
 * Runs a table of strings through the trimmer, covering ASCII and Unicode white space, look-alikes
 * and broken UTF-8.
 */
#include "support/unicode_trim.hpp"

#include <gtest/gtest.h>

namespace pellow::support {
namespace {

TEST(UnicodeTrim, DropsWhiteSpaceOfEveryKindAtBothEnds) {
  // Only the ends are trimmed, so the blank in "/a b/c.mp3" stays. The bytes e3 80 begin U+3000
  // but lack its last byte.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  /a b/c.mp3  ", "/a b/c.mp3"},
      {"\u3000\u00a0/疑问？.mp3\u2003\u2029\u0085", "/疑问？.mp3"},
      {"\u1680\u202f\u205f\u200a/x\u2028", "/x"},
      {"\u200b/x\u200b", "\u200b/x\u200b"},  // zero-width space is not white space
      {"/x\xe3\x80", "/x\xe3\x80"},          // a cut-off sequence is kept
      {"\xff /x", "\xff /x"},
      {"/ends-in-cjk中", "/ends-in-cjk中"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(trim_unicode_whitespace(input), expected) << input;
}

}  // namespace
}  // namespace pellow::support
