#pragma once
#include <X11/Xlib.h>

#include <optional>

namespace pellow {

// Catches the protocol errors of one connection while it lives, instead of
// Xlib's default handler, which ends the process. Errors of other connections
// go to the handler that was installed before. One trap at a time.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits until the server has handled every request sent so far and answers
  // the error code of the first one that failed since the trap was set.
  std::optional<unsigned char> sync();

 private:
  static int on_error(Display* display, XErrorEvent* event);

  Display* display_;
  XErrorHandler previous_;
  std::optional<unsigned char> first_error_;
};

}  // namespace pellow
