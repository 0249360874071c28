/*
 * Provides a hotkey service that grabs nothing: accelerators are still parsed, but every
 * registration ends in an error, either the parser's or the reason given at construction.
 */
#include "platform/accelerator.hpp"
#include "platform/global_hotkeys.hpp"

namespace pellow {
namespace {

class UnavailableHotkeyService final : public GlobalHotkeyService {
 public:
  explicit UnavailableHotkeyService(std::string reason) : reason_(std::move(reason)) {}

  std::optional<std::string> check_accelerator(const std::string& accelerator) const override {
    AcceleratorParse parsed = parse_accelerator(accelerator);
    if (!parsed.accelerator) return parsed.error;
    return std::nullopt;
  }
  std::optional<std::string> register_shortcut(const std::string& accelerator, PressHandler) override {
    // A malformed accelerator is reported as such first, so the user learns of a typing mistake
    // even where hotkeys cannot work.
    if (auto error = check_accelerator(accelerator)) return error;
    return reason_;
  }
  std::optional<std::string> unregister_shortcut(const std::string& accelerator) override {
    return "`" + accelerator + "` is not registered";
  }
  // There is no connection to watch, so callers must not treat this as a real descriptor.
  int connection_fd() const override { return -1; }
  void dispatch_pending() override {}

 private:
  std::string reason_;
};

}  // namespace

std::unique_ptr<GlobalHotkeyService> make_unavailable_hotkey_service(std::string reason) {
  return std::make_unique<UnavailableHotkeyService>(std::move(reason));
}

}  // namespace pellow
