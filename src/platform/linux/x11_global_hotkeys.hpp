#pragma once
#include <memory>
#include <string>

#include "platform/global_hotkeys.hpp"

namespace pellow {

// System-wide hotkeys on X11: passive key grabs on the root window through a
// connection of its own, so the toolkit's connection is never disturbed.
class X11GlobalHotkeys final : public GlobalHotkeyService {
 public:
  // Connects to `display_name` (nullptr: $DISPLAY). Answers nullptr and sets
  // `error` when no X server can be reached.
  static std::unique_ptr<X11GlobalHotkeys> open(const char* display_name, std::string& error);
  ~X11GlobalHotkeys() override;

  std::optional<std::string> check_accelerator(const std::string& accelerator) const override;
  std::optional<std::string> register_shortcut(const std::string& accelerator, PressHandler on_press) override;
  std::optional<std::string> unregister_shortcut(const std::string& accelerator) override;
  int connection_fd() const override;
  void dispatch_pending() override;

 private:
  struct State;
  explicit X11GlobalHotkeys(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace pellow
