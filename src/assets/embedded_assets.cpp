/*
 * Turns the generated index into an AssetTable whose entries point into the linked blob, so no
 * compressed bytes are copied.
 */
#include "assets/embedded_assets.hpp"

extern "C" const std::uint8_t pellow_assets_blob_start[];
extern "C" const std::uint8_t pellow_assets_blob_end[];

namespace pellow {

AssetTable embedded_asset_table() {
  std::vector<AssetEntry> entries;
  for (const auto& r : embedded_asset_records()) {
    // Records with an empty path are skipped.
    if (!*r.path) continue;
    entries.push_back(AssetEntry{r.path, {pellow_assets_blob_start + r.offset, r.compressed_size}, r.raw_size});
  }
  return AssetTable(std::move(entries));
}

}  // namespace pellow
