#pragma once
#include <stdexcept>
#include <string>

namespace pellow {

// A failed window operation; its text is answered to the page as it stands.
class WindowError : public std::runtime_error {
 public:
  explicit WindowError(const std::string& text) : std::runtime_error(text) {}
};

// The operations the window commands need from one native window. Each either
// succeeds or throws WindowError.
class WindowHandle {
 public:
  virtual ~WindowHandle() = default;
  virtual bool is_minimized() = 0;
  virtual bool is_maximized() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void show() = 0;
  virtual void set_focus() = 0;
  virtual void unmaximize() = 0;
  virtual void set_min_size(int width, int height) = 0;
  virtual void set_size(int width, int height) = 0;
  virtual void center() = 0;
  virtual void set_always_on_top(bool on_top) = 0;
};

// Looks windows up by label at the time of each call.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual WindowHandle* find_window(const std::string& label) = 0;
};

}  // namespace pellow
