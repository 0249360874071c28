#pragma once
#include <string>

namespace pellow::support {

// The two ways a system failure reads on the page. The store answers the
// bare description; file reads, bundles and updates add the number.

// "No such file or directory"
std::string system_error_text(int error_number);

// "No such file or directory (os error 2)"
std::string os_error_text(int error_number);

}  // namespace pellow::support
