#pragma once
#include <stdexcept>
#include <string>

namespace pellow::recorder {

// A recording's failure; its text is what the page shows.
class RecordingError : public std::runtime_error {
 public:
  explicit RecordingError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace pellow::recorder
