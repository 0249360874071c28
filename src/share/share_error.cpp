#include "share/share_error.hpp"

#include <system_error>

namespace pellow::share {

std::string os_error_text(int error_number) {
  return std::generic_category().message(error_number) + " (os error " + std::to_string(error_number) + ")";
}

void throw_os_error(int error_number) { throw ShareError(os_error_text(error_number)); }

}  // namespace pellow::share
