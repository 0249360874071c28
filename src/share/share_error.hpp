#pragma once
#include <stdexcept>
#include <string>

namespace pellow::share {

// A bundle operation's failure; its text is what the page is answered.
class ShareError : public std::runtime_error {
 public:
  explicit ShareError(const std::string& text) : std::runtime_error(text) {}
};

// Throws ShareError "No such file or directory (os error 2)".
[[noreturn]] void throw_os_error(int error_number);

}  // namespace pellow::share
