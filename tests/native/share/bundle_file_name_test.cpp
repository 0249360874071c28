/*
 * Runs the bundle name sanitizer over a table of given and expected names, one test for each pair.
 */
#include "share/bundle_file_name.hpp"

#include <gtest/gtest.h>

namespace pellow::share {
namespace {

struct NameCase {
  const char* given;
  const char* expected;
};

class BundleFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(BundleFileName, GivesTheFileNameTheBundleIsWrittenUnder) {
  EXPECT_EQ(sanitize_bundle_file_name(GetParam().given), GetParam().expected);
}

// Blanks around the name go, including the ideographic space U+3000; separators, colons and tabs
// become underscores. An ending in other case is rewritten, a doubled one stays as it is, and a
// name with nothing usable left falls back to the default.
INSTANTIATE_TEST_SUITE_P(
    Cases, BundleFileName,
    ::testing::Values(NameCase{"", "pellow_music_backup.pellow"}, NameCase{"   ", "pellow_music_backup.pellow"},
                      NameCase{" Mix.PELLOW ", "Mix.pellow"}, NameCase{"a/b:c", "a_b_c.pellow"},
                      NameCase{"...", "pellow_music_backup.pellow"},
                      NameCase{"asset.bin", "pellow_music_backup.pellow"},
                      NameCase{".pellow", "pellow_music_backup.pellow"}, NameCase{"x.pellow.pellow", "x.pellow.pellow"},
                      NameCase{"备份 2024", "备份 2024.pellow"}, NameCase{"\u3000直播\u3000", "直播.pellow"},
                      NameCase{"..\\..\\etc", "_.._etc.pellow"}, NameCase{"tab\tname", "tab_name.pellow"}));

}  // namespace
}  // namespace pellow::share
