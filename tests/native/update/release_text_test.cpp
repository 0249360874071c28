// The texts the updater reads: setting lists, versions, release dates, manifests.
#include <gtest/gtest.h>

#include "bridge/command_error.hpp"
#include "update/release_date.hpp"
#include "update/release_manifest.hpp"
#include "update/release_version.hpp"
#include "update/update_error.hpp"
#include "update/updater_setup.hpp"

namespace pellow {
namespace {

// Setup only asks that the key is not blank, so this short text passes there although it is no
// usable key.
const std::string kKey = "RWQkey";

// A blank list falls back to the defaults, but a list made only of separators, such as " , ; ",
// counts as given and leaves the updater unconfigured. A blank key does the same even with a good
// list. Empty pieces between separators are dropped.
TEST(UpdaterSetup, SplitsTrimsAndFallsBack) {
  const std::vector<std::string> defaults{"https://updates.example/static/desk/latest.json"};
  const struct {
    std::string pubkey, list;
    std::vector<std::string> endpoints;  // empty: not configured
  } cases[] = {
      {kKey, "http://a/x.json; \n http://b/y.json", {"http://a/x.json", "http://b/y.json"}},
      {kKey, "http://a/1,http://a/2\r\nhttp://a/3;;", {"http://a/1", "http://a/2", "http://a/3"}},
      {kKey, "", defaults},
      {kKey, "  \n ", defaults},
      {kKey, " , ; ", {}},
      {"   ", "http://a/1", {}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    const auto setup = resolve_updater_setup({c.pubkey, c.list, defaults});
    if (c.endpoints.empty()) {
      EXPECT_FALSE(setup) << c.list;
    } else {
      ASSERT_TRUE(setup) << c.list;
      EXPECT_EQ(setup->endpoints, c.endpoints);
      EXPECT_EQ(setup->pubkey, kKey);
    }
  }
}

TEST(UpdaterSetup, RefusesAPieceThatIsNotAnAbsoluteAddress) {
  // The second list starts with a good address: one bad piece refuses the whole list.
  for (const std::string list : {"not an address", "http://a/ok;/relative/path", "http://bad host/"}) {
    try {
      resolve_updater_setup({kKey, list, {}});
      ADD_FAILURE() << list;
    } catch (const CommandError& e) {
      // rfind with position 0 can only match at the start, so this is a prefix test.
      EXPECT_EQ(std::string(e.what()).rfind("Invalid updater endpoint: ", 0), 0u) << e.what();
      EXPECT_GT(std::string(e.what()).size(), std::string("Invalid updater endpoint: ").size());
    }
  }
  // The endpoint is checked even when the key is missing.
  EXPECT_THROW(resolve_updater_setup({"", "nope", {}}), CommandError);
}

// Numeric parts compare as numbers, so 0.1.20 is above 0.1.3 and alpha.10 above alpha.2. A
// pre-release comes before its release, a numeric identifier before a word, and a shorter
// identifier list before a longer one. A leading "v" and the build part do not count.
TEST(ReleaseVersion, ComparesByPrecedence) {
  const struct {
    const char *a, *b;
    int order;
  } cases[] = {
      {"0.1.20", "0.1.3", 1},
      {"0.2.0", "0.1.20", 1},
      {"1.0.0", "v1.0.0", 0},
      {"1.0.0-beta", "1.0.0", -1},
      {"1.0.0-alpha.2", "1.0.0-alpha.10", -1},
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-1", "1.0.0-alpha", -1},
      {"1.0.0+build.7", "1.0.0", 0},
      {"10.0.0", "9.99.99", 1},
  };
  for (const auto& c : cases) {
    const auto a = parse_release_version(c.a), b = parse_release_version(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(compare_release_versions(*a, *b), c.order) << c.a << " vs " << c.b;
  }
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b"})
    EXPECT_FALSE(parse_release_version(bad)) << bad;
}

// The local time and its offset are kept, not converted to UTC. The hour loses its leading zero,
// the fraction its trailing zeros (.250 becomes .25, none becomes .0), and the offset gains
// seconds.
TEST(ReleaseDate, FormatsAsTheCheckAnswers) {
  const struct {
    const char *in, *out;
  } cases[] = {
      {"2025-03-01T08:30:00Z", "2025-03-01 8:30:00.0 +00:00:00"},
      {"2025-03-01T18:05:09.250+08:00", "2025-03-01 18:05:09.25 +08:00:00"},
      {"2024-02-29t00:00:00.000000001-05:30", "2024-02-29 0:00:00.000000001 -05:30:00"},
  };
  for (const auto& c : cases) {
    const auto date = parse_release_date(c.in);
    ASSERT_TRUE(date) << c.in;
    EXPECT_EQ(format_release_date(*date), c.out);
  }
  // 2025 is no leap year, so its 29 February is refused while the one of 2024 above passes. An
  // offset is required, and it needs its colon.
  for (const char* bad : {"2025-02-29T00:00:00Z", "2025-03-01", "2025-03-01T24:00:00Z", "2025-03-01T08:30:00",
                          "2025-13-01T00:00:00Z", "2025-03-01T08:30:00+0800"})
    EXPECT_FALSE(parse_release_date(bad)) << bad;
}

TEST(ReleaseManifest, ReadsThisPlatformsArchive) {
  // The key is put into the JSON at run time so that the manifest lists whatever platform the test
  // runs on; the entry for the other system must be passed over.
  const std::string key = current_platform_key();
  const auto m = parse_release_manifest(
      R"({"version":"0.2.0","notes":"n","pub_date":"2025-03-01T08:30:00Z","platforms":{")" + key +
          R"(":{"url":"http://h/a.tar.gz","signature":"sig"},"other-os":{"url":"x","signature":"y"}}})",
      key);
  EXPECT_EQ(m.version, "0.2.0");
  EXPECT_EQ(m.notes, "n");
  ASSERT_TRUE(m.pub_date);
  ASSERT_TRUE(m.archive);
  EXPECT_EQ(m.archive->url, "http://h/a.tar.gz");
  EXPECT_EQ(m.archive->signature, "sig");

  // An unreadable date is dropped as if absent, whereas notes of the wrong type, below, refuse the
  // whole manifest.
  const auto bare = parse_release_manifest(R"({"version":"0.2.0","pub_date":"garbage"})", key);
  EXPECT_FALSE(bare.notes);
  EXPECT_FALSE(bare.pub_date);
  EXPECT_FALSE(bare.archive);

  for (const char* bad : {"", "[]", "{}", R"({"version":""})", R"({"version":2})", R"({"version":"1.0.0","notes":5})"})
    EXPECT_THROW(parse_release_manifest(bad, key), UpdateError) << bad;
}

}  // namespace
}  // namespace pellow
