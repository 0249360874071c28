/*
 * Looks the number up in the system error category; 2 ends in "(os error 2)".
 */
#include "update/system_error_text.hpp"

#include <system_error>

namespace pellow {

std::string system_error_text(int error_number) {
  return std::system_category().message(error_number) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace pellow
