#pragma once

namespace pellow {

// Starts the application anew after an update has replaced its files.
class AppRestarter {
 public:
  virtual ~AppRestarter() = default;
  // Does not come back when the restart happens; throws std::runtime_error
  // with the reason when it cannot.
  virtual void restart() = 0;
};

}  // namespace pellow
