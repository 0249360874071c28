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

namespace pellow {

// Runs a subsystem's operation, answering its own failure type's text as the
// command's error.
template <typename SubsystemError, typename Operation>
auto answer_failures_of(Operation&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const SubsystemError& e) {
    throw CommandError(e.what());
  }
}

}  // namespace pellow
