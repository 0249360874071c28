/*
 * Compares the assets built into the program with the page's source folder, file by file and byte
 * by byte. Every source file must be found, so an equal count at the end also proves that the
 * table holds nothing the folder lacks.
 */
#include "assets/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pellow {
namespace {
namespace fs = std::filesystem;

TEST(EmbeddedAssets, EveryPageFileDecodesByteIdenticalToItsSource) {
  AssetTable table = embedded_asset_table();
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(PELLOW_UI_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Keys are relative to the page folder, with a leading slash and forward slashes on every
    // platform: js/main.js becomes /js/main.js.
    const std::string key = "/" + fs::relative(entry.path(), PELLOW_UI_DIR).generic_string();
    const AssetEntry* asset = table.find_exact(key);
    ASSERT_NE(asset, nullptr) << key << " is not embedded";
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto decoded = brotli_decompress(asset->compressed, asset->raw_size);
    ASSERT_TRUE(decoded) << key;
    ASSERT_EQ(*decoded, source) << key;
  }
  EXPECT_EQ(table.size(), files);
  EXPECT_TRUE(table.serve("/")) << "the page skeleton is embedded";
}

}  // namespace
}  // namespace pellow
