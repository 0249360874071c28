/*
 * Stands in for the global hotkey service in the shortcut tests. Registering stores the press
 * handler under its text, unregistering drops it, and press() runs a stored handler as a key press
 * would. Tests set refusals beforehand and read the recorded calls afterwards.
 */
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/accelerator.hpp"
#include "platform/global_hotkeys.hpp"

namespace pellow::testing {

// Remembers every call and what it holds; combinations listed in `taken` are
// refused as another program's, and `stuck` ones fail to unregister.
class FakeHotkeyService : public GlobalHotkeyService {
 public:
  std::vector<std::string> calls;  // "register X" / "unregister X"
  std::map<std::string, PressHandler> held;
  std::map<std::string, std::string> taken;  // text -> refusal text
  std::set<std::string> stuck;
  int dispatches = 0;

  std::optional<std::string> check_accelerator(const std::string& accelerator) const override {
    // Uses the real parser, so invalid texts get their real messages.
    AcceleratorParse parsed = parse_accelerator(accelerator);
    if (!parsed.accelerator) return parsed.error;
    return std::nullopt;
  }
  std::optional<std::string> register_shortcut(const std::string& accelerator, PressHandler on_press) override {
    // Recorded before the refusal is looked up, so failed attempts count as calls too.
    calls.push_back("register " + accelerator);
    if (auto it = taken.find(accelerator); it != taken.end()) return it->second;
    held[accelerator] = std::move(on_press);
    return std::nullopt;
  }
  std::optional<std::string> unregister_shortcut(const std::string& accelerator) override {
    calls.push_back("unregister " + accelerator);
    // Dropped even when the release then reports a failure, so a stuck combination is no longer
    // held.
    held.erase(accelerator);
    if (stuck.contains(accelerator)) return "server did not answer";
    return std::nullopt;
  }
  int connection_fd() const override { return -1; }
  void dispatch_pending() override { ++dispatches; }

  std::vector<std::string> held_texts() const {
    std::vector<std::string> out;
    // The map keeps its keys sorted, so this list is sorted too.
    for (const auto& [text, handler] : held) out.push_back(text);
    return out;
  }
  // Throws std::out_of_range if the text is not held.
  void press(const std::string& text) { held.at(text)(); }
};

}  // namespace pellow::testing
