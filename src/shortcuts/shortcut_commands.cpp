#include "shortcuts/shortcut_commands.hpp"

#include "shortcuts/shortcut_sync.hpp"

namespace pellow {
namespace {

const RecordShape kSyncGlobalShortcutsRequest{"SyncGlobalShortcutsRequest",
                                              {FieldShape{"shortcuts", FieldKind::StringList}}};

Json to_json(const ShortcutSyncResult& result) {
  Json failed = Json::array();
  for (const ShortcutSyncFailure& failure : result.failed) {
    failed.push_back(Json{{"shortcut", failure.shortcut}, {"reason", failure.reason}});
  }
  return Json{{"registered", result.registered}, {"failed", std::move(failed)}};
}

GlobalHotkeyService::PressHandler announce_press(EventSink& events, const std::string& shortcut) {
  return [&events, shortcut] {
    try {
      events.emit(kGlobalShortcutTriggeredEvent, Json{{"shortcut", shortcut}});
    } catch (...) {
      // The page may be gone or reloading; a lost press is harmless.
    }
  };
}

}  // namespace

void register_shortcut_commands(CommandTable& table, ShortcutRegistry& registry, GlobalHotkeyService& hotkeys,
                                EventSink& events) {
  table.add("sync_global_shortcuts", CommandThread::Main, [&registry, &hotkeys, &events](CommandArgs& args) {
    Record request = args.request(kSyncGlobalShortcutsRequest);
    ShortcutSyncResult result =
        sync_shortcuts(registry, hotkeys, request.text_list("shortcuts"),
                       [&events](const std::string& shortcut) { return announce_press(events, shortcut); });
    // Grabbing waits for the server, and presses read meanwhile sit in the
    // client's queue where the connection's readiness watch cannot see them.
    hotkeys.dispatch_pending();
    return to_json(result);
  });
}

}  // namespace pellow
