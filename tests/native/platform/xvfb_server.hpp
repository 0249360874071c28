#pragma once
#include <sys/types.h>

#include <string>

namespace pellow::testing {

// A private Xvfb on a display number the server picks itself, so tests never
// meet a developer's session or each other. Stopped on destruction.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool running() const { return pid_ > 0 && !display_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& display() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace pellow::testing
