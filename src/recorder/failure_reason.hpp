#pragma once
#include <string>

namespace pellow::recorder {

// A system failure's description ("No space left on device") in the words the
// recorder shows; a failure without words of its own keeps the description.
std::string failure_reason(const std::string& system_text);

}  // namespace pellow::recorder
