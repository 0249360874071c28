/*
 * Drives X11GlobalHotkeys against a real X server: xdotool injects key events into a private Xvfb,
 * and the fixture dispatches the hotkey connection until a sentinel press comes through. Handlers
 * count presses by shortcut text, and the tests compare those counts. XTestClient plays a second
 * program that reads the lock state or competes for grabs. Each test opens its own hotkey
 * connection, but the server and its lock state outlive the test, so a test that turns a lock on
 * has to turn it off again.
 */
#include "platform/linux/x11_global_hotkeys.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>

#include "shortcuts/shortcut_sync.hpp"
#include "x_test_client.hpp"
#include "xvfb_server.hpp"

namespace pellow {
namespace {

using testing::XTestClient;

// One private X server for the whole run.
testing::XvfbServer& server() {
  // Xvfb starts on the first call, inside the first SetUp, and is stopped when the static is
  // destroyed at process exit.
  static testing::XvfbServer instance;
  return instance;
}

// Pressed after every key sequence: when its press arrives, every event sent
// before it has been handled, so counts can be read without waiting on time.
constexpr const char* kSentinel = "Ctrl+Shift+F11";
// The same combination as kSentinel in xdotool's spelling. Change both together, or pump_until
// waits out its whole deadline and fails.
constexpr const char* kSentinelKeys = "ctrl+shift+F11";

class X11Hotkeys : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so the tests use hotkeys without checking
  // it for null.
  void SetUp() override {
    ASSERT_TRUE(server().running()) << server().error();
    // A lock left on by an earlier test would invert the toggling in FiresWithLockKeysOn: pressing
    // Num_Lock would then switch it off.
    ASSERT_EQ(XTestClient(server().display()).locked(), 0u) << "a lock key was left on";
    std::string error;
    hotkeys = X11GlobalHotkeys::open(server().display().c_str(), error);
    ASSERT_TRUE(hotkeys) << error;
    // The sentinel goes through the same service as the shortcuts under test, so its press is
    // dispatched in order behind theirs.
    ASSERT_EQ(hotkeys->register_shortcut(kSentinel, [this] { ++sentinel; }), std::nullopt);
  }

  // The handler owns a copy of the text but only points at the fixture, so it must not run once
  // the test object is gone.
  GlobalHotkeyService::PressHandler counter(const std::string& text) {
    return [this, text] { ++presses[text]; };
  }

  // Answers nullopt on success and the error text on refusal.
  std::optional<std::string> add(const std::string& text) { return hotkeys->register_shortcut(text, counter(text)); }

  ::testing::AssertionResult xdotool(const std::string& commands) {
    // The DISPLAY prefix applies to this one shell command and leaves the test process's own
    // environment alone.
    const std::string line = "DISPLAY=" + server().display() + " xdotool " + commands;
    const int status = std::system(line.c_str());
    // This is the raw wait status, so an xdotool that exits with 1 is reported as 256.
    if (status != 0) return ::testing::AssertionFailure() << "`" << line << "` answered " << status;
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult pump_until(const std::function<bool()>& done) {
    // The deadline only bounds a failing run; a passing one returns as soon as done() holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // Dispatching comes before the wait, so presses that are already pending are counted without
      // sleeping first.
      hotkeys->dispatch_pending();
      if (done()) return ::testing::AssertionSuccess();
      pollfd watch{hotkeys->connection_fd(), POLLIN, 0};
      // The result is ignored on purpose of the loop: a timeout or an interrupted wait just leads
      // to another round and another look at the deadline.
      poll(&watch, 1, 100);
    }
    return ::testing::AssertionFailure() << "the expected key press never arrived";
  }

  // Sends the xdotool commands followed by the sentinel, and handles all of it.
  ::testing::AssertionResult keys(const std::string& commands) {
    // The sentinel count keeps growing within a test, so each call waits for one more than it
    // found, not for a fixed number.
    const int before = sentinel;
    // One xdotool run sends everything, so the sentinel follows the commands: "key ctrl+alt+k"
    // becomes "key ctrl+alt+k key ctrl+shift+F11".
    if (auto sent = xdotool(commands + " key " + kSentinelKeys); !sent) return sent;
    return pump_until([&] { return sentinel > before; });
  }

  std::unique_ptr<X11GlobalHotkeys> hotkeys;
  std::map<std::string, int> presses;
  int sentinel = 0;
};

// Counts add up over the test: one press gives 1, and two more give 3.
TEST_F(X11Hotkeys, RegisteredCombinationFiresOncePerPress) {
  ASSERT_EQ(add("Ctrl+Alt+K"), std::nullopt);
  ASSERT_TRUE(keys("key ctrl+alt+k"));
  EXPECT_EQ(presses["Ctrl+Alt+K"], 1);
  ASSERT_TRUE(keys("key ctrl+alt+k key ctrl+alt+k"));
  EXPECT_EQ(presses["Ctrl+Alt+K"], 3);
}

// X matches a key grab on the exact modifier state, and a lock that is on is part of that state. A
// grab of plain Ctrl+Alt+K alone would therefore stay silent under Num Lock or Caps Lock.
TEST_F(X11Hotkeys, FiresWithLockKeysOn) {
  ASSERT_EQ(add("Ctrl+Alt+K"), std::nullopt);
  ASSERT_EQ(add("Shift+F5"), std::nullopt);
  XTestClient observer(server().display());
  ASSERT_TRUE(observer.connected());

  const std::pair<const char*, unsigned> cases[] = {
      {"Num_Lock", testing::kTestNumLock},
      {"Caps_Lock", testing::kTestCapsLock},
      {"Num_Lock Caps_Lock", testing::kTestNumLock | testing::kTestCapsLock},
  };
  // Both shortcuts are pressed once per lock case, so each count should read 1, 2 and 3 after the
  // three rounds.
  int expected = 0;
  for (const auto& [lock_keys, locks] : cases) {
    SCOPED_TRACE(lock_keys);
    // Through the sentinel, so the lock key has been handled before it is read.
    ASSERT_TRUE(keys(std::string("key ") + lock_keys));
    ASSERT_EQ(observer.locked(), locks);
    ASSERT_TRUE(keys("key ctrl+alt+k key shift+F5"));
    ++expected;
    EXPECT_EQ(presses["Ctrl+Alt+K"], expected);
    EXPECT_EQ(presses["Shift+F5"], expected);
    ASSERT_TRUE(keys(std::string("key ") + lock_keys));  // toggles them off again
    ASSERT_EQ(observer.locked(), 0u);
  }
}

TEST_F(X11Hotkeys, HeldKeyFiresOnce) {
  // Without repeats from the server this test would prove nothing.
  XTestClient other(server().display());
  ASSERT_TRUE(other.grab("h", testing::kTestCtrl | testing::kTestAlt));
  // Plain xdotool is enough here, because the presses go to the other client's grab and are read
  // from its own connection.
  ASSERT_TRUE(xdotool("keydown ctrl+alt+h sleep 1.5 keyup ctrl+alt+h"));
  // A held key without repeats would give exactly 1, and a release that never came gives -1; both
  // stop the test here.
  ASSERT_GT(other.presses_until_release("h"), 1) << "the X server does not repeat held keys";

  ASSERT_EQ(add("Ctrl+Alt+K"), std::nullopt);
  // The hold is as long as the one that was just shown to repeat, and the sentinel follows the
  // release, so late repeats would be counted too.
  ASSERT_TRUE(keys("keydown ctrl+alt+k sleep 1.5 keyup ctrl+alt+k"));
  EXPECT_EQ(presses["Ctrl+Alt+K"], 1);
  ASSERT_TRUE(keys("key ctrl+alt+k"));  // and the next press still counts
  EXPECT_EQ(presses["Ctrl+Alt+K"], 2);
}

TEST_F(X11Hotkeys, OtherCombinationsFireNothing) {
  ASSERT_EQ(add("Ctrl+Alt+K"), std::nullopt);
  ASSERT_EQ(add("F7"), std::nullopt);
  // Each entry misses by a modifier or by the key: ctrl+k lacks Alt, ctrl+alt+shift+k has one
  // modifier too many, and ctrl+alt+j is another key.
  ASSERT_TRUE(keys("key k ctrl+k alt+k shift+k ctrl+alt+shift+k super+ctrl+alt+k ctrl+alt+j ctrl+F7 shift+F7"));
  EXPECT_EQ(presses["Ctrl+Alt+K"], 0);
  EXPECT_EQ(presses["F7"], 0);
}

// XKeysymToKeycode answers 0 for a symbol that no key produces, and 0 is also the value of AnyKey.
// Passed on to XGrabKey unchecked, it would ask for every key with those modifiers.
TEST_F(X11Hotkeys, KeyWithoutKeyCodeNeverGrabsEveryKey) {
  for (const char* text : {"Ctrl+Alt+F24", "Ctrl+Alt+\u00e9"}) {
    std::optional<std::string> error = add(text);
    ASSERT_TRUE(error.has_value()) << text;
    EXPECT_NE(error->find("has no key code on this keyboard"), std::string::npos) << *error;
  }
  // Any grab of AnyKey with Ctrl+Alt would make this one fail.
  XTestClient other(server().display());
  EXPECT_TRUE(other.grab("j", testing::kTestCtrl | testing::kTestAlt));
}

TEST_F(X11Hotkeys, CombinationHeldElsewhereFailsWholeAndRegistersOnceFreed) {
  ShortcutRegistry registry;
  // sync_shortcuts asks for a handler by text, so presses land in the same counters as with add().
  auto handler_for = [this](const std::string& text) { return counter(text); };
  const std::vector<std::string> wanted = {"Ctrl+Alt+K", "Ctrl+Alt+L"};
  {
    // The other program holds only the Caps Lock variant: our plain, Num Lock
    // variants are granted first and must be given back.
    XTestClient other(server().display());
    ASSERT_TRUE(other.grab("k", testing::kTestCtrl | testing::kTestAlt | testing::kTestCapsLock));

    ShortcutSyncResult result = sync_shortcuts(registry, *hotkeys, wanted, handler_for);
    // One refused combination must not hold back the others in the same sync.
    EXPECT_EQ(result.registered, std::vector<std::string>{"Ctrl+Alt+L"});
    EXPECT_EQ(result.failed,
              (std::vector<ShortcutSyncFailure>{{"Ctrl+Alt+K", "`Ctrl+Alt+K` is already grabbed by another program"}}));
    // These two grabs can only succeed if the failed registration left neither variant behind.
    EXPECT_TRUE(other.grab("k", testing::kTestCtrl | testing::kTestAlt));
    EXPECT_TRUE(other.grab("k", testing::kTestCtrl | testing::kTestAlt | testing::kTestNumLock));
  }  // the other program exits

  ShortcutSyncResult retried = sync_shortcuts(registry, *hotkeys, wanted, handler_for);
  // Both texts are expected, although Ctrl+Alt+L was already registered by the first sync.
  EXPECT_EQ(retried.registered, wanted);
  EXPECT_TRUE(retried.failed.empty());
  ASSERT_TRUE(keys("key ctrl+alt+k"));
  EXPECT_EQ(presses["Ctrl+Alt+K"], 1);
}

TEST_F(X11Hotkeys, UnregisteredCombinationDoesNothingAndIsFreeForOthers) {
  ASSERT_EQ(add("Ctrl+Alt+K"), std::nullopt);
  ASSERT_TRUE(keys("key ctrl+alt+k"));
  ASSERT_EQ(presses["Ctrl+Alt+K"], 1);

  EXPECT_EQ(hotkeys->unregister_shortcut("Ctrl+Alt+K"), std::nullopt);
  // The sentinel still arrives through the same connection, so an unchanged count means the press
  // was not delivered, not that it was late.
  ASSERT_TRUE(keys("key ctrl+alt+k"));
  EXPECT_EQ(presses["Ctrl+Alt+K"], 1);

  // Every lock variant was released, not just the plain one.
  XTestClient other(server().display());
  // The casts give the braced list a single element type, which the range-for needs to deduce it.
  for (unsigned locks : {0u, unsigned(testing::kTestCapsLock), unsigned(testing::kTestNumLock),
                         unsigned(testing::kTestCapsLock | testing::kTestNumLock)}) {
    EXPECT_TRUE(other.grab("k", testing::kTestCtrl | testing::kTestAlt | locks)) << locks;
  }
  EXPECT_TRUE(hotkeys->unregister_shortcut("Ctrl+Alt+K").has_value());  // no longer known
}

// Modifier order, letter case and the Control spelling do not make a new combination, and the
// refusal names the text that came first.
TEST_F(X11Hotkeys, OneCombinationUnderTwoTextsIsRefused) {
  ASSERT_EQ(add("Ctrl+Alt+K"), std::nullopt);
  EXPECT_EQ(add("Alt+Control+k"),
            std::optional<std::string>("`Alt+Control+k` is the same key combination as `Ctrl+Alt+K`"));
  // Releasing the refused text must not touch the first one's grab.
  EXPECT_TRUE(hotkeys->unregister_shortcut("Alt+Control+k").has_value());
  ASSERT_TRUE(keys("key ctrl+alt+k"));
  EXPECT_EQ(presses["Ctrl+Alt+K"], 1);
}

// Checking and registering must report the same message; for acceptable text the check answers
// nullopt.
TEST_F(X11Hotkeys, UnparsableTextIsRefusedWithTheParseError) {
  EXPECT_EQ(hotkeys->check_accelerator("Shift"), std::optional<std::string>("no key given besides the modifiers"));
  EXPECT_EQ(add("Shift"), std::optional<std::string>("no key given besides the modifiers"));
  EXPECT_EQ(hotkeys->check_accelerator("Ctrl+Alt+K"), std::nullopt);
}

}  // namespace
}  // namespace pellow
