#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "assets/asset_table.hpp"

namespace pellow {

// One entry of the generated index: where a page file's compressed bytes lie in
// the embedded blob.
struct EmbeddedAssetRecord {
  const char* path;
  std::size_t offset;
  std::size_t compressed_size;
  std::size_t raw_size;
};

std::span<const EmbeddedAssetRecord> embedded_asset_records();

// The page files linked into this executable.
AssetTable embedded_asset_table();

}  // namespace pellow
