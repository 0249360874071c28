#pragma once
#include <string>

namespace pellow {

// The system's description of `error_number` with " (os error N)" after it.
std::string system_error_text(int error_number);

}  // namespace pellow
