#pragma once
#include <stdexcept>
#include <string>

namespace pellow::store {

// A store operation's failure; its text is what the page is answered.
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& text) : std::runtime_error(text) {}
};

// Throws StoreError with the system's own description of an errno value
// ("No space left on device").
[[noreturn]] void throw_system_error(int error_number);

}  // namespace pellow::store
