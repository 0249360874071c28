#pragma once
#include <string>

#include "bridge/json.hpp"

namespace pellow {

// Pushes a named event with a JSON payload to the page. Safe to call from any
// thread; delivery happens on the main thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& event, const Json& payload) = 0;
};

}  // namespace pellow
