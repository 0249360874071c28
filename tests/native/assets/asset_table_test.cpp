/*
 * Checks how a request path is turned into an embedded asset with its content type and
 * decompressed bytes. A fixture compresses a few small files with Brotli and hands them to the
 * table; the tests then ask for paths and compare what is served. An unknown path ends at the root
 * page, so a table without that page has nothing to fall back on.
 */
#include "assets/asset_table.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>

#include "access/percent_decode.hpp"

namespace pellow {
namespace {

const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};

class Fixture {
 public:
  AssetTable table{{}};
  Fixture() {
    std::vector<AssetEntry> entries;
    add(entries, "/index.html", "<!doctype html><title>t</title>");
    add(entries, "/docs/index.html", "<p>docs</p>");
    add(entries, "/about.html", "<p>about</p>");
    add(entries, "/js/main.js", "export {}");
    add(entries, "/icons/主持.png", std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
    table = AssetTable(std::move(entries));
  }

 private:
  void add(std::vector<AssetEntry>& entries, const std::string& path, const std::string& content) {
    // On the way in, size is the capacity of the buffer, the encoder's bound plus 16 spare bytes;
    // the encoder then sets it to the number of bytes written, which the resize below applies.
    std::size_t size = BrotliEncoderMaxCompressedSize(content.size()) + 16;
    auto& buffer = storage_.emplace_back(size);
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                          reinterpret_cast<const std::uint8_t*>(content.data()), &size, buffer.data());
    buffer.resize(size);
    entries.push_back(AssetEntry{path, buffer, content.size()});
  }
  // A deque leaves its elements in place when it grows at the end, so entries that refer to
  // earlier buffers stay valid while more are added.
  std::deque<std::vector<std::uint8_t>> storage_;
};

TEST(AssetTable, PathsAndFallbacks) {
  Fixture f;
  struct Case {
    const char* request;
    const char* served;
    const char* type;
  } cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index.html", "/index.html", "text/html"},
      {"/about", "/about.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
      {"//js//main.js", "/js/main.js", "text/javascript"},
      {"/no/such/page", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto served = f.table.serve(c.request);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->path, c.served);
    EXPECT_EQ(served->content_type, c.type);
  }
}

TEST(AssetTable, PercentEncodedChineseIconIsServedAsAnImage) {
  Fixture f;
  // %E4%B8%BB and %E6%8C%81 are the three UTF-8 bytes of 主 and of 持, so the path has to be decoded
  // before the lookup.
  auto path = percent_decode("/icons/%E4%B8%BB%E6%8C%81.png");
  ASSERT_TRUE(path);
  auto served = f.table.serve(*path);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->path, "/icons/主持.png");
  EXPECT_EQ(served->content_type, "image/png");
  EXPECT_EQ(served->bytes, std::vector<std::uint8_t>(std::begin(kPng), std::end(kPng)));
}

TEST(AssetTable, WithoutASkeletonMissingPathsAreNotFound) {
  AssetTable empty({});
  EXPECT_FALSE(empty.serve("/"));
}

TEST(AssetTable, CorruptDataIsNotServed) {
  const std::uint8_t junk[] = {1, 2, 3, 4};
  // The path exists, but these four bytes do not decompress to the 10 that the entry declares, so
  // nothing is served.
  AssetTable t({AssetEntry{"/index.html", junk, 10}});
  EXPECT_FALSE(t.serve("/"));
}

}  // namespace
}  // namespace pellow
