#pragma once
#include <string_view>

namespace pellow {

// The X keysym (lower-case form for letters) of a canonical accelerator key
// name, or 0 (NoSymbol) when X has no symbol for it.
unsigned long keysym_for_accelerator_key(std::string_view key);

}  // namespace pellow
