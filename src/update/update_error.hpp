#pragma once
#include <stdexcept>
#include <string>

namespace pellow {

// A failure of the updater's own work (fetch, verify, unpack, install); the
// commands put their prefix in front of its text.
class UpdateError : public std::runtime_error {
 public:
  explicit UpdateError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace pellow
