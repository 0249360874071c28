/*
 * Answers page requests from a map of compressed entries. A request path is normalised, tried
 * under several keys, and the first entry found is decompressed and given a content type.
 */
#include "assets/asset_table.hpp"

#include <brotli/decode.h>

#include "assets/content_type.hpp"

namespace pellow {

// Starting from "/" absorbs a leading slash: "a//b" gives "/a/b" and an empty path gives "/".
std::string normalize_asset_key(std::string_view path) {
  std::string out = "/";
  for (char c : path) {
    if (c == '/' && out.back() == '/') continue;
    out += c;
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> compressed,
                                                           std::size_t raw_size) {
  std::vector<std::uint8_t> out(raw_size);
  std::size_t decoded = raw_size;
  // An empty vector may have a null data pointer, so the decoder gets a scratch byte with a
  // capacity of zero.
  if (raw_size == 0) {
    std::uint8_t scratch = 0;
    decoded = 0;
    if (BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded, &scratch) !=
        BROTLI_DECODER_RESULT_SUCCESS)
      return std::nullopt;
    return out;
  }
  // decoded goes in as the capacity and comes back as the bytes written, so output that is too
  // short fails as well.
  if (BrotliDecoderDecompress(compressed.size(), compressed.data(), &decoded, out.data()) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != raw_size)
    return std::nullopt;
  return out;
}

AssetTable::AssetTable(std::vector<AssetEntry> entries) {
  // emplace keeps the first entry when a path repeats.
  for (auto& e : entries) entries_.emplace(e.path, std::move(e));
}

const AssetEntry* AssetTable::find_exact(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<ServedAsset> AssetTable::serve(std::string_view request_path) const {
  const std::string base = normalize_asset_key(request_path);
  // The page's fallbacks: the path itself, then as an .html page, then as a
  // folder's index, then the page skeleton.
  const std::string candidates[] = {base, base + ".html", normalize_asset_key(base + "/index.html"), "/index.html"};
  // For "/docs/" the keys are "/docs/", "/docs/.html", "/docs/index.html" and "/index.html".
  for (const auto& key : candidates) {
    const AssetEntry* entry = find_exact(key);
    if (!entry) continue;
    auto bytes = brotli_decompress(entry->compressed, entry->raw_size);
    // A corrupt entry ends the search, so no fallback page hides it.
    if (!bytes) return std::nullopt;
    ServedAsset served{key, std::move(*bytes), ""};
    // Uses the key that matched, so "/docs" answered by "/docs.html" is typed as HTML.
    served.content_type = content_type_for(key, served.bytes);
    return served;
  }
  return std::nullopt;
}

std::vector<std::string> AssetTable::paths() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : entries_) out.push_back(k);
  return out;
}

}  // namespace pellow
