#pragma once
#include "bridge/command_table.hpp"
#include "bridge/event_sink.hpp"
#include "platform/global_hotkeys.hpp"
#include "shortcuts/shortcut_registry.hpp"

namespace pellow {

// The event a press of a registered combination sends to the page.
inline constexpr const char* kGlobalShortcutTriggeredEvent = "global-shortcut-triggered";

// Adds `sync_global_shortcuts`. The three references must outlive the table.
void register_shortcut_commands(CommandTable& table, ShortcutRegistry& registry, GlobalHotkeyService& hotkeys,
                                EventSink& events);

}  // namespace pellow
