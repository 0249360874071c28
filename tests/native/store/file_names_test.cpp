/*
 * Checks with tables how a file name is made storable and how one that is too long gets cut.
 * Sanitizing rows compare the whole result, while shortening rows check the size range, the UTF-8
 * validity and both ends of the name.
 */
#include "store/file_names.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/utf8_text.hpp"

namespace pellow::store {
namespace {

struct SanitizeCase {
  const char* input;
  const char* expected;
};

inline void PrintTo(const SanitizeCase& c, std::ostream* os) { *os << c.expected; }

class StoreSanitizeFilename : public ::testing::TestWithParam<SanitizeCase> {};

TEST_P(StoreSanitizeFilename, GivesTheStoredName) {
  EXPECT_EQ(sanitize_filename(GetParam().input), GetParam().expected);
}

// Blanks and dots go from the ends and a forbidden character inside becomes an underscore, so "
// ..my:clip?.mp3 " gives my_clip_.mp3. Blanks are trimmed before characters are replaced: a tab at
// an end vanishes, one in the middle turns into "_". If nothing remains, the name is asset.bin.
// Some literals are split because a hex escape would otherwise swallow following letters such as
// the "c" of "c1".
INSTANTIATE_TEST_SUITE_P(
    Table, StoreSanitizeFilename,
    ::testing::Values(SanitizeCase{"intro.mp3", "intro.mp3"}, SanitizeCase{"  ..my:clip?.mp3 ", "my_clip_.mp3"},
                      SanitizeCase{"...", "asset.bin"}, SanitizeCase{"   ", "asset.bin"}, SanitizeCase{"", "asset.bin"},
                      SanitizeCase{"a/b\\c.mp3", "a_b_c.mp3"}, SanitizeCase{"../../etc/passwd", "_.._etc_passwd"},
                      SanitizeCase{"a\tb.wav", "a_b.wav"}, SanitizeCase{"\t a.wav \t", "a.wav"},
                      SanitizeCase{". a .", "a"}, SanitizeCase{"开场音效.mp3", "开场音效.mp3"},
                      SanitizeCase{"\"*<>|.ogg", "_____.ogg"},
                      SanitizeCase{"inner  blanks kept.mp3", "inner  blanks kept.mp3"},
                      SanitizeCase{"del\x7f"
                                   "c1\xc2\x85"
                                   "c1end\xc2\x9f.mp3",
                                   "del_c1_c1end_.mp3"},
                      SanitizeCase{"\xe3\x80\x80wide blank\xe3\x80\x80", "wide blank"},  // U+3000 at both ends
                      SanitizeCase{"\xc2\xa0"
                                   "nbsp.mp3",
                                   "nbsp.mp3"},  // U+00A0
                      SanitizeCase{"\xc2\x85"
                                   "next-line.mp3",
                                   "next-line.mp3"},  // U+0085 is blank too
                      SanitizeCase{"bad\xff"
                                   "byte.mp3",
                                   "bad\xef\xbf\xbd"
                                   "byte.mp3"},  // U+FFFD
                      SanitizeCase{"x\n", "x"}, SanitizeCase{"\r\n", "asset.bin"}));

struct ShortenCase {
  std::string name;
  std::size_t limit;
  std::string expected_end;  // the name must end with this
};

inline void PrintTo(const ShortenCase& c, std::ostream* os) { *os << c.name.size() << " bytes"; }

class StoreShortenFileName : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(StoreShortenFileName, FitsAtACharacterBoundaryKeepingTheExtension) {
  const auto& c = GetParam();
  const std::string shortened = shorten_file_name(c.name, c.limit);
  EXPECT_LE(shortened.size(), c.limit);
  // A UTF-8 character has at most four bytes, so stopping at a boundary wastes at most three: a
  // limit of 241 allows 238 to 241 bytes.
  EXPECT_GE(shortened.size(), c.limit - 3) << "cut more than one character too much";
  EXPECT_TRUE(support::is_valid_utf8(shortened)) << shortened;
  EXPECT_EQ(shortened.substr(shortened.size() - c.expected_end.size()), c.expected_end);
  EXPECT_EQ(shortened.substr(0, 1), c.name.substr(0, 1));
}

std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// In the first row 118 two-byte characters and ".mp3" make 240 bytes, while 119 would make 242 and
// break the limit. In the last row the part after the dot is itself longer than the limit, so it
// cannot be kept whole as an extension.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreShortenFileName,
    ::testing::Values(ShortenCase{repeat("\xc3\xa9", 300) + ".mp3", 241, ".mp3"},          // é, two bytes
                      ShortenCase{repeat("\xe9\x9f\xb3", 200) + ".flac", 241, ".flac"},    // 音, three bytes
                      ShortenCase{repeat("\xf0\x9f\x8e\xb5", 100) + ".ogg", 100, ".ogg"},  // emoji, four bytes
                      ShortenCase{repeat("a", 400), 241, "a"},
                      ShortenCase{"a." + repeat("b", 300), 241, "b"}));  // no real extension

TEST(StoreShortenFileName, LeavesShortNamesAlone) {
  EXPECT_EQ(shorten_file_name("intro.mp3", 241), "intro.mp3");
  // The border case: a name of exactly the limit is not cut.
  EXPECT_EQ(shorten_file_name(repeat("x", 241), 241), repeat("x", 241));
}

}  // namespace
}  // namespace pellow::store
