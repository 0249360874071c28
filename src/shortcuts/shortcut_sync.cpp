/*
 * Compares the texts held with the texts wanted and applies the difference to the hotkey service
 * one text at a time. Removals run before additions. Failures are collected in the result, so one
 * bad text does not stop the others.
 */
#include "shortcuts/shortcut_sync.hpp"

#include <algorithm>
#include <iterator>

#include "shortcuts/shortcut_text.hpp"

namespace pellow {

ShortcutSyncResult sync_shortcuts(ShortcutRegistry& registry, GlobalHotkeyService& hotkeys,
                                  const std::vector<std::string>& wanted,
                                  const ShortcutPressHandlerFactory& handler_for) {
  const std::set<std::string> desired = desired_shortcut_set(wanted);
  // Held until return. The mutex is not recursive, so neither this function nor `handler_for` may
  // call registry.registered() meanwhile.
  ShortcutRegistry::Access access = registry.lock();
  std::set<std::string>& registered = access.texts();
  ShortcutSyncResult result;

  std::vector<std::string> unwanted;
  // The difference is copied first because the loop erases from `registered`. Held {A, B} and
  // wanted {B, C}: A is released, B skipped below, C registered.
  std::set_difference(registered.begin(), registered.end(), desired.begin(), desired.end(),
                      std::back_inserter(unwanted));
  for (const std::string& text : unwanted) {
    // The service forgets the text whatever it answers, so the registry does too;
    // a failure is told to the page without stopping the rest of the sync.
    std::optional<std::string> error = hotkeys.unregister_shortcut(text);
    registered.erase(text);
    if (error) result.failed.push_back({text, "failed to unregister shortcut `" + text + "`: " + *error});
  }

  for (const std::string& text : desired) {
    if (registered.contains(text)) continue;
    if (std::optional<std::string> error = hotkeys.check_accelerator(text)) {
      result.failed.push_back({text, "invalid shortcut `" + text + "`: " + *error});
      continue;
    }
    if (std::optional<std::string> error = hotkeys.register_shortcut(text, handler_for(text))) {
      result.failed.push_back({text, *error});
      continue;
    }
    registered.insert(text);
  }

  result.registered.assign(registered.begin(), registered.end());
  return result;
}

}  // namespace pellow
