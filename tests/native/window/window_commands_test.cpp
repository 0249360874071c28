/*
 * Runs the window commands through the dispatcher against an in-memory window, checking both the
 * answer and the exact order of window calls. Each test gets its own fixture, which registers the
 * commands on a fake host before the test body runs. A command goes in as a name plus JSON text,
 * and the window calls it causes collect in one log. That log and the window flags persist between
 * calls within a test, so a second command starts from the state the first one left.
 */
#include "window/window_commands.hpp"

#include <gtest/gtest.h>

#include "bridge/dispatcher.hpp"

namespace pellow {
namespace {

// Records every operation; fails the one named in `fail_on`.
class FakeWindow : public WindowHandle {
 public:
  std::vector<std::string> log;
  std::string fail_on;
  bool minimized = false;
  bool maximized = false;
  bool on_top = false;

  // Throws before logging, so a failed step never appears in the log. The overrides change their
  // flags only after this returns, so a failure also leaves the state as it was. An empty
  // `fail_on` matches no step.
  void step(const std::string& name) {
    if (name == fail_on) throw WindowError("window " + name + " failed");
    log.push_back(name);
  }
  bool is_minimized() override {
    step("is_minimized");
    return minimized;
  }
  bool is_maximized() override {
    step("is_maximized");
    return maximized;
  }
  void minimize() override {
    step("minimize");
    minimized = true;
  }
  void unminimize() override {
    step("unminimize");
    minimized = false;
  }
  void show() override { step("show"); }
  void set_focus() override { step("set_focus"); }
  void unmaximize() override {
    step("unmaximize");
    maximized = false;
  }
  // The numbers are part of the step name, so a test can fail one exact size, such as "size
  // 428x760".
  void set_min_size(int w, int h) override { step("min " + std::to_string(w) + "x" + std::to_string(h)); }
  void set_size(int w, int h) override { step("size " + std::to_string(w) + "x" + std::to_string(h)); }
  void center() override { step("center"); }
  void set_always_on_top(bool v) override {
    step(v ? "pin" : "unpin");
    on_top = v;
  }
};

class FakeHost : public WindowHost {
 public:
  FakeWindow window;
  bool present = true;
  WindowHandle* find_window(const std::string& label) override {
    return present && label == "main" ? &window : nullptr;
  }
};

struct Fixture : ::testing::Test {
  FakeHost host;
  CommandTable table;
  ThreadPool tasks{1};
  void SetUp() override { register_window_commands(table, host, "0.1.20"); }
  // The answer is read as soon as the dispatch returns, so this suits commands that have replied
  // by then.
  Answer call(const std::string& name, const std::string& args = "{}") {
    Answer got;
    EXPECT_TRUE(dispatch_command(
        table, name, args, [&](Answer a) { got = a; }, TaskRunners{tasks, tasks}));
    return got;
  }
};

using WindowCommands = Fixture;

TEST_F(WindowCommands, DisplayModeLeavesMaximisedThenSizesThenCentres) {
  host.window.maximized = true;
  Answer a = call("set_window_display_mode", R"({"mini":true})");
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value_json, "null");
  EXPECT_EQ(host.window.log,
            (std::vector<std::string>{"is_maximized", "unmaximize", "min 388x640", "size 428x760", "center"}));
  host.window.log.clear();
  // The first call cleared `maximized`, so no "unmaximize" is expected this time.
  call("set_window_display_mode", R"({"mini":false})");
  EXPECT_EQ(host.window.log, (std::vector<std::string>{"is_maximized", "min 832x544", "size 944x608", "center"}));
}

TEST_F(WindowCommands, FirstFailingStepEndsTheCommandWithItsText) {
  host.window.fail_on = "size 428x760";
  Answer a = call("set_window_display_mode", R"({"mini":true})");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "window size 428x760 failed");
  // The window starts unmaximised, the failing size is not logged, and "center" is never reached.
  EXPECT_EQ(host.window.log, (std::vector<std::string>{"is_maximized", "min 388x640"}));
}

TEST_F(WindowCommands, ToggleMinimizeRestoresShowsAndFocusesInOrder) {
  host.window.minimized = true;
  ASSERT_TRUE(call("toggle_minimize_window").ok);
  EXPECT_EQ(host.window.log, (std::vector<std::string>{"is_minimized", "unminimize", "show", "set_focus"}));
  host.window.log.clear();
  // The window is now restored, so the same command takes the minimizing branch.
  ASSERT_TRUE(call("toggle_minimize_window").ok);
  EXPECT_EQ(host.window.log, (std::vector<std::string>{"is_minimized", "minimize"}));
}

TEST_F(WindowCommands, MissingWindow) {
  host.present = false;
  EXPECT_EQ(call("toggle_minimize_window").error, "main window not found");
  EXPECT_EQ(call("set_window_display_mode", R"({"mini":true})").error, "main window not found");
  // Unlike the two commands above, pinning without a window still succeeds, with a null value.
  Answer pin = call("set_always_on_top", R"({"value":true})");
  EXPECT_TRUE(pin.ok);
  EXPECT_EQ(pin.value_json, "null");
}

TEST_F(WindowCommands, PinIgnoresWindowFailuresButNotArgumentErrors) {
  host.window.fail_on = "pin";
  EXPECT_TRUE(call("set_always_on_top", R"({"value":true})").ok);
  Answer bad = call("set_always_on_top", R"({"value":1})");
  EXPECT_EQ(bad.error,
            "invalid args `value` for command `set_always_on_top`: invalid type: integer `1`, expected a boolean");
  Answer missing = call("set_window_display_mode", "{}");
  EXPECT_FALSE(missing.ok);
  // The pin threw before it was logged, and both bad argument sets were rejected before any window
  // call.
  EXPECT_TRUE(host.window.log.empty());
}

// The value is JSON text, so the quotes belong to the expected string.
TEST_F(WindowCommands, VersionIsTheConfiguredOne) { EXPECT_EQ(call("get_app_version").value_json, "\"0.1.20\""); }

}  // namespace
}  // namespace pellow
