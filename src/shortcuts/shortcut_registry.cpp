/*
 * Hands out a copy of the set, waiting out a running synchronisation.
 */
#include "shortcuts/shortcut_registry.hpp"

namespace pellow {

std::vector<std::string> ShortcutRegistry::registered() const {
  std::lock_guard lock(mutex_);
  return {texts_.begin(), texts_.end()};
}

}  // namespace pellow
