#pragma once
#include <stdexcept>
#include <string>

namespace pellow {

// A command's failure: its text is answered to the page exactly as it stands.
class CommandError : public std::runtime_error {
 public:
  explicit CommandError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace pellow
