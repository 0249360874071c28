#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pellow {

struct AssetEntry {
  std::string path;  // from the page folder's root, beginning with "/"
  std::span<const std::uint8_t> compressed;
  std::size_t raw_size = 0;
};

struct ServedAsset {
  std::string path;  // the key that answered
  std::vector<std::uint8_t> bytes;
  std::string content_type;
};

// The page files, brotli-compressed, looked up by their path with the page
// fallbacks; each answer is decompressed anew and nothing is kept.
class AssetTable {
 public:
  explicit AssetTable(std::vector<AssetEntry> entries);

  // `request_path` is the URL path, already percent-decoded.
  std::optional<ServedAsset> serve(std::string_view request_path) const;
  std::vector<std::string> paths() const;
  const AssetEntry* find_exact(const std::string& key) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, AssetEntry> entries_;
};

// Collapses repeated "/" and makes sure the key begins with one.
std::string normalize_asset_key(std::string_view path);

// Brotli-decompresses `compressed` into exactly `raw_size` bytes; nullopt when corrupt.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed,
                                                           std::size_t raw_size);

}  // namespace pellow
