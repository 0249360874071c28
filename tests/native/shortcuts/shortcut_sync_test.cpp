/*
 * Checks how a wanted list of shortcuts is reconciled with those already held. The sync() helper
 * forgets earlier calls, runs sync_shortcuts with handlers that note their text, and confirms that
 * registry, service and result agree. Since registry and service live on between syncs within a
 * test, a second sync shows just the calls made for the difference. The last test covers the
 * trimming of shortcut texts by itself.
 */
#include "shortcuts/shortcut_sync.hpp"

#include <gtest/gtest.h>

#include "fake_hotkey_service.hpp"
#include "shortcuts/shortcut_text.hpp"

namespace pellow {
namespace {

using Strings = std::vector<std::string>;

class ShortcutSync : public ::testing::Test {
 protected:
  ShortcutSyncResult sync(const Strings& wanted) {
    // Cleared first, so that the calls a test sees belong to the latest sync alone.
    service.calls.clear();
    ShortcutSyncResult result = sync_shortcuts(registry, service, wanted, [this](const std::string& text) {
      // The text is captured by value because the handler runs long after this factory has
      // returned.
      return [this, text] { pressed.push_back(text); };
    });
    // Whatever happened, the registry tells the truth about the service.
    EXPECT_EQ(registry.registered(), service.held_texts());
    EXPECT_EQ(result.registered, registry.registered());
    return result;
  }

  ShortcutRegistry registry;
  testing::FakeHotkeyService service;
  Strings pressed;
};

TEST_F(ShortcutSync, UnchangedListMakesNoCalls) {
  ShortcutSyncResult first = sync({"Ctrl+K", "Alt+F4", "Shift+Super+M"});
  // Registration follows sorted order, not the order of the request.
  EXPECT_EQ(service.calls, (Strings{"register Alt+F4", "register Ctrl+K", "register Shift+Super+M"}));

  // The same texts in another order are the same set, so nothing is released and grabbed again.
  ShortcutSyncResult second = sync({"Shift+Super+M", "Ctrl+K", "Alt+F4"});
  EXPECT_TRUE(service.calls.empty());
  EXPECT_EQ(second.registered, first.registered);
  EXPECT_TRUE(second.failed.empty());
}

TEST_F(ShortcutSync, BlanksAndDuplicatesCollapseIntoOneRegistration) {
  // Trimming comes before comparing, and it knows the ideographic and the no-break space, so three
  // of these entries are one shortcut. The blank ones vanish without being reported as failures.
  ShortcutSyncResult result = sync({"  Ctrl+K\t", "Ctrl+K", "", "   ", "\u3000Ctrl+K\u00a0"});
  EXPECT_EQ(service.calls, Strings{"register Ctrl+K"});
  EXPECT_EQ(result.registered, Strings{"Ctrl+K"});
  EXPECT_TRUE(result.failed.empty());
}

TEST_F(ShortcutSync, OnlyTheDifferenceIsReleasedAndRegistered) {
  sync({"Ctrl+A", "Ctrl+B", "Ctrl+C"});
  ShortcutSyncResult result = sync({"Ctrl+B", "Ctrl+D", "Ctrl+A"});
  // Ctrl+A and Ctrl+B are in both lists and are left alone. The release comes before the new
  // registration.
  EXPECT_EQ(service.calls, (Strings{"unregister Ctrl+C", "register Ctrl+D"}));
  EXPECT_EQ(result.registered, (Strings{"Ctrl+A", "Ctrl+B", "Ctrl+D"}));
}

TEST_F(ShortcutSync, EmptyListReleasesEverything) {
  sync({"Ctrl+B", "Ctrl+A"});
  ShortcutSyncResult result = sync({});
  EXPECT_EQ(service.calls, (Strings{"unregister Ctrl+A", "unregister Ctrl+B"}));
  EXPECT_TRUE(result.registered.empty());
  EXPECT_TRUE(result.failed.empty());
}

TEST_F(ShortcutSync, FailuresAreReportedInOrderAndTheRestRegisters) {
  service.taken["Ctrl+J"] = "`Ctrl+J` is already grabbed by another program";
  ShortcutSyncResult result = sync({"Shift", "Ctrl+J", "Ctrl+K", "Ctrl+Nope"});
  EXPECT_EQ(result.registered, Strings{"Ctrl+K"});
  // Failures are sorted by text as well, whether the service refused the combination or the parser
  // did: "Shift" was asked for first and is reported last.
  EXPECT_EQ(result.failed, (std::vector<ShortcutSyncFailure>{
                               {"Ctrl+J", "`Ctrl+J` is already grabbed by another program"},
                               {"Ctrl+Nope", "invalid shortcut `Ctrl+Nope`: unknown key `Nope`"},
                               {"Shift", "invalid shortcut `Shift`: no key given besides the modifiers"},
                           }));
}

// A refused combination must not be remembered as registered, or an unchanged list would never try
// it again.
TEST_F(ShortcutSync, FailedCombinationIsTriedAgainOnTheSameList) {
  service.taken["Ctrl+J"] = "taken";
  sync({"Ctrl+J", "Ctrl+K"});

  ShortcutSyncResult still_taken = sync({"Ctrl+J", "Ctrl+K"});
  // Ctrl+K is already held, so the retry touches the refused one alone.
  EXPECT_EQ(service.calls, Strings{"register Ctrl+J"});
  EXPECT_EQ(still_taken.failed.size(), 1u);

  service.taken.clear();  // the other program let go
  ShortcutSyncResult freed = sync({"Ctrl+J", "Ctrl+K"});
  EXPECT_EQ(service.calls, Strings{"register Ctrl+J"});
  EXPECT_EQ(freed.registered, (Strings{"Ctrl+J", "Ctrl+K"}));
  EXPECT_TRUE(freed.failed.empty());
}

TEST_F(ShortcutSync, FailedReleaseNeitherStaysNorBlocksTheSync) {
  sync({"Ctrl+A", "Ctrl+B"});
  service.stuck.insert("Ctrl+A");
  ShortcutSyncResult result = sync({"Ctrl+B", "Ctrl+C"});
  // The failed release does not stop Ctrl+C from being registered after it.
  EXPECT_EQ(service.calls, (Strings{"unregister Ctrl+A", "register Ctrl+C"}));
  EXPECT_EQ(result.registered, (Strings{"Ctrl+B", "Ctrl+C"}));
  EXPECT_EQ(
      result.failed,
      (std::vector<ShortcutSyncFailure>{{"Ctrl+A", "failed to unregister shortcut `Ctrl+A`: server did not answer"}}));

  // The next sync neither trips over it again nor fails.
  ShortcutSyncResult next = sync({"Ctrl+B", "Ctrl+C"});
  // Ctrl+A left the registry despite the failure, so there is no second attempt to release it.
  EXPECT_TRUE(service.calls.empty());
  EXPECT_TRUE(next.failed.empty());
}

TEST_F(ShortcutSync, EachHandlerKnowsItsOwnText) {
  sync({" Ctrl+K ", "Alt+J"});
  // Pressed by the trimmed text, which is also what the handler must have been given.
  service.press("Ctrl+K");
  service.press("Alt+J");
  EXPECT_EQ(pressed, (Strings{"Ctrl+K", "Alt+J"}));
}

// White space inside the text stays, as in "Ctrl + K". The é and the lone byte 0xff must survive
// too: trimming has to recognise whole UTF-8 characters, not treat any non-ASCII byte at the end
// as a blank.
TEST(ShortcutText, TrimsEveryKindOfWhiteSpaceAtBothEndsOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ctrl+K", "Ctrl+K"},
      {" \t\r\nCtrl+K \n", "Ctrl+K"},
      {"\u3000Ctrl+K\u3000", "Ctrl+K"},
      {"\u00a0\u2003Ctrl + K\u202f", "Ctrl + K"},
      {"\u3000", ""},
      {"Ctrl+\u00e9", "Ctrl+\u00e9"},
      {"  \xff ", "\xff"},  // a stray byte is not white space
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_shortcut_text(text), trimmed) << text;
}

}  // namespace
}  // namespace pellow
