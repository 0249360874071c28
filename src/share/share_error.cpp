/*
 * Turns an errno value into a ShareError with the system's text.
 */
#include "share/share_error.hpp"

#include "support/system_error_text.hpp"

namespace pellow::share {

void throw_os_error(int error_number) { throw ShareError(support::os_error_text(error_number)); }

}  // namespace pellow::share
