#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pellow {

// The operating system's system-wide hotkeys, seen through accelerator texts
// such as "Ctrl+Alt+K". Every operation answers nothing on success and the
// reason in words on failure.
//
// Threading: all calls, and every press handler, run on one thread (the main
// thread). The owner watches connection_fd() for readability and calls
// dispatch_pending() then; handlers run inside dispatch_pending().
class GlobalHotkeyService {
 public:
  using PressHandler = std::function<void()>;

  virtual ~GlobalHotkeyService() = default;

  // Why the text cannot name a hotkey at all (unknown key, modifiers only...).
  virtual std::optional<std::string> check_accelerator(const std::string& accelerator) const = 0;

  // Grabs the combination system-wide. `on_press` runs once per key press,
  // never on release or key repeat. Fails when the text does not parse, the
  // key has no key code on this keyboard, or another program holds the
  // combination; nothing stays grabbed after a failure.
  virtual std::optional<std::string> register_shortcut(const std::string& accelerator, PressHandler on_press) = 0;

  // Releases exactly what was grabbed under this text. Afterwards the text is
  // no longer registered, whatever the answer: an error only tells that the
  // system did not confirm the release (or that the text was not registered).
  virtual std::optional<std::string> unregister_shortcut(const std::string& accelerator) = 0;

  // A descriptor that becomes readable when presses may be waiting, or -1.
  virtual int connection_fd() const = 0;

  // Handles every event that has arrived, running press handlers. Also reads
  // what earlier calls left queued, so callers run it after grabbing too.
  virtual void dispatch_pending() = 0;
};

// A service for sessions without a reachable hotkey system: texts are still
// checked, but every registration fails with `reason`.
std::unique_ptr<GlobalHotkeyService> make_unavailable_hotkey_service(std::string reason);

}  // namespace pellow
