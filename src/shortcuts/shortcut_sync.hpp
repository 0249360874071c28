#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/global_hotkeys.hpp"
#include "shortcuts/shortcut_registry.hpp"

namespace pellow {

struct ShortcutSyncFailure {
  std::string shortcut;  // the requested text, trimmed
  std::string reason;
  bool operator==(const ShortcutSyncFailure&) const = default;
};

struct ShortcutSyncResult {
  std::vector<std::string> registered;      // ascending: what is registered now
  std::vector<ShortcutSyncFailure> failed;  // in the order they happened
};

// Makes the handler that a newly registered text gets.
using ShortcutPressHandlerFactory = std::function<GlobalHotkeyService::PressHandler(const std::string& shortcut)>;

// Makes the system-wide registrations equal `wanted`: texts no longer wanted
// are released, new ones registered, texts kept stay untouched. The registry
// follows every single change, so it always equals what the service holds;
// a text that fails is reported and, not being kept, tried again next time.
ShortcutSyncResult sync_shortcuts(ShortcutRegistry& registry, GlobalHotkeyService& hotkeys,
                                  const std::vector<std::string>& wanted,
                                  const ShortcutPressHandlerFactory& handler_for);

}  // namespace pellow
