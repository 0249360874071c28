/*
 * Tests the sync_global_shortcuts command from its JSON arguments to the event sent on a key
 * press. The fixture registers the command with a registry, a fake hotkey service and a recording
 * sink. A call carries the full list of wanted shortcuts; the command answers what is registered
 * and what failed, and a later press of a held shortcut reaches the sink as an event.
 */
#include "shortcuts/shortcut_commands.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "bridge/dispatcher.hpp"
#include "fake_hotkey_service.hpp"

namespace pellow {
namespace {

class RecordingSink : public EventSink {
 public:
  void emit(const std::string& event, const Json& payload) override {
    // Throws before recording, so a failed emit leaves no event behind.
    if (fail) throw std::runtime_error("page is gone");
    events.push_back({event, payload});
  }
  std::vector<std::pair<std::string, Json>> events;
  bool fail = false;
};

class SyncCommand : public ::testing::Test {
 protected:
  // The command works on these very members, which is why a test can change the service or the
  // sink between calls and see the effect.
  SyncCommand() { register_shortcut_commands(table, registry, service, sink); }

  Answer call(const std::string& args) {
    const CommandTable::Entry* entry = table.find("sync_global_shortcuts");
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(entry->thread, CommandThread::Main);
    return run_command(*entry, "sync_global_shortcuts", args);
  }

  CommandTable table;
  ShortcutRegistry registry;
  testing::FakeHotkeyService service;
  RecordingSink sink;
};

TEST_F(SyncCommand, AnswersRegisteredSortedAndFailures) {
  service.taken["Alt+J"] = "`Alt+J` is already grabbed by another program";
  // Five entries become four: " Alt+J" is trimmed and the second "Ctrl+K" is dropped. Two of them
  // register and two fail, yet the answer as a whole is still ok.
  Answer answer = call(R"({"request":{"shortcuts":["Ctrl+K"," Alt+J","Shift","Ctrl+B","Ctrl+K"]}})");
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(Json::parse(answer.value_json), Json::parse(R"({
    "registered": ["Ctrl+B", "Ctrl+K"],
    "failed": [
      {"shortcut": "Alt+J", "reason": "`Alt+J` is already grabbed by another program"},
      {"shortcut": "Shift", "reason": "invalid shortcut `Shift`: no key given besides the modifiers"}
    ]})"));
  // Presses read while grabbing are handled right after the sync.
  EXPECT_EQ(service.dispatches, 1);
}

TEST_F(SyncCommand, AcceptsTheArrayFormOfTheRequest) {
  // The outer array stands for the request with its single field, and the inner one is the
  // shortcut list itself.
  Answer answer = call(R"({"request":[["Ctrl+K"]]})");
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(Json::parse(answer.value_json), Json::parse(R"({"registered":["Ctrl+K"],"failed":[]})"));
}

// Each case must fail during decoding, before the service or the registry is touched. An outer
// array of two elements is refused as too long, even though its first element would be a good
// list.
TEST_F(SyncCommand, ArgumentErrorsChangeNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({})",
       "invalid args `request` for command `sync_global_shortcuts`: command sync_global_shortcuts missing "
       "required key request"},
      {R"({"request":{}})", "invalid args `request` for command `sync_global_shortcuts`: missing field `shortcuts`"},
      {R"({"request":[]})",
       "invalid args `request` for command `sync_global_shortcuts`: invalid length 0, expected "
       "struct SyncGlobalShortcutsRequest with 1 element"},
      {R"({"request":[["Ctrl+K"],[]]})",
       "invalid args `request` for command `sync_global_shortcuts`: invalid length "
       "2, expected fewer elements in array"},
      {R"({"request":"Ctrl+K"})",
       "invalid args `request` for command `sync_global_shortcuts`: invalid type: string "
       "\"Ctrl+K\", expected struct SyncGlobalShortcutsRequest"},
  };
  for (const auto& [args, error] : cases) {
    Answer answer = call(args);
    EXPECT_FALSE(answer.ok) << args;
    EXPECT_EQ(answer.error, error);
  }
  // The first text is valid, but the number after it spoils the whole list, so "Ctrl+K" must not
  // be registered either. The wording of this error is left open.
  Answer not_texts = call(R"({"request":{"shortcuts":["Ctrl+K",1]}})");
  EXPECT_FALSE(not_texts.ok);
  EXPECT_TRUE(service.calls.empty());
  EXPECT_TRUE(registry.registered().empty());
}

TEST_F(SyncCommand, PressEmitsTheTrimmedTextOnce) {
  ASSERT_TRUE(call(R"({"request":{"shortcuts":["  Ctrl+Shift+K  "]}})").ok);
  // The service holds the shortcut under its trimmed text, and the event payload carries that same
  // text rather than the spaced one from the request.
  service.press("Ctrl+Shift+K");
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].first, "global-shortcut-triggered");
  EXPECT_EQ(sink.events[0].second, Json::parse(R"({"shortcut":"Ctrl+Shift+K"})"));
}

TEST_F(SyncCommand, FailureToEmitIsIgnored) {
  ASSERT_TRUE(call(R"({"request":{"shortcuts":["Ctrl+K"]}})").ok);
  // Set after the sync, so the exception comes from the press alone; the handler must swallow it
  // instead of letting it reach whoever delivers key presses.
  sink.fail = true;
  EXPECT_NO_THROW(service.press("Ctrl+K"));
}

TEST_F(SyncCommand, ReleasedShortcutLeavesTheRegistry) {
  ASSERT_TRUE(call(R"({"request":{"shortcuts":["Ctrl+K","Ctrl+L"]}})").ok);
  // The list replaces the earlier one instead of adding to it, so an empty list releases both
  // shortcuts.
  Answer answer = call(R"({"request":{"shortcuts":[]}})");
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(Json::parse(answer.value_json), Json::parse(R"({"registered":[],"failed":[]})"));
  EXPECT_TRUE(registry.registered().empty());
  EXPECT_TRUE(service.held.empty());
}

}  // namespace
}  // namespace pellow
