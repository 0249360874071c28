/*
 * Both texts use the generic category, so the argument must be an errno value, not another
 * library's code.
 */
#include "support/system_error_text.hpp"

#include <system_error>

namespace pellow::support {

std::string system_error_text(int error_number) { return std::generic_category().message(error_number); }

std::string os_error_text(int error_number) {
  return system_error_text(error_number) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace pellow::support
