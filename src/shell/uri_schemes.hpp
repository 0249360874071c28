#pragma once
#include <webkit2/webkit2.h>

#include "access/local_file_scope.hpp"
#include "assets/asset_table.hpp"

namespace pellow {

// "pellow://app/..." serves the embedded page; "pellow-file://localhost/<path>"
// serves local files inside the allowed folders, with byte ranges for seeking.
constexpr const char* kPageScheme = "pellow";
constexpr const char* kFileScheme = "pellow-file";
constexpr const char* kPageOrigin = "pellow://app";

void register_uri_schemes(WebKitWebContext* context, const AssetTable& assets, const LocalFileScope& scope);

}  // namespace pellow
