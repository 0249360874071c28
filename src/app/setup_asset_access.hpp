#pragma once
#include <ostream>

#include "access/local_file_scope.hpp"

namespace pellow {

// Opens the store's media folder and the built-in music and icons folders to
// the page's local-file URLs. Always succeeds; writes its progress to `out`.
void setup_asset_access(LocalFileScope& scope, std::ostream& out);

}  // namespace pellow
