/*
 * Runs the commands that list and choose an audio output against a fake service, and checks the
 * events sent to the page. The fixture registers the commands with a short time limit, and call()
 * then runs one of them and blocks until the service has answered. Device loss and server return
 * go the other way: the test calls the handlers that registration installed and reads the recorded
 * events.
 */
#include "audio_output/output_device_commands.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "bridge/dispatcher.hpp"

namespace pellow {
namespace {

// Answers from another thread, as the real service answers from the main
// loop while the command waits on a task thread.
class FakeService : public OutputDeviceService {
 public:
  void list_devices(ListDone done) override {
    // The callback is dropped, so the command has to give up by itself when its time limit runs
    // out.
    if (silent) return;
    // The thread reads listing through this, so a test sets it before the call and leaves it alone
    // until the answer is back.
    std::thread([this, done] { done(listing); }).detach();
  }
  void route_to(std::string id, RouteDone done) override {
    routed.push_back(id);
    std::thread([this, done] { done(route_error); }).detach();
  }
  void on_device_lost(DeviceLost handler) override { lost = std::move(handler); }
  void on_server_returned(ServerReturned handler) override { returned = std::move(handler); }

  OutputDeviceListing listing;
  std::optional<std::string> route_error;
  std::vector<std::string> routed;
  DeviceLost lost;
  ServerReturned returned;
  bool silent = false;
};

class RecordingEvents : public EventSink {
 public:
  void emit(const std::string& event, const Json& payload) override { events.emplace_back(event, payload); }
  std::vector<std::pair<std::string, Json>> events;
};

// The table comes last so that it is destroyed first, since its commands work on the service and
// the events above it.
struct Fixture {
  FakeService service;
  RecordingEvents events;
  CommandTable table;
  // The limit of 300 ms keeps the silent-server test short, while the answers in the other tests
  // have to arrive within it.
  Fixture() { register_output_device_commands(table, service, events, std::chrono::milliseconds(300)); }
  // Runs the entry on the test's own thread, past the dispatcher. The check for Task matters
  // because the command blocks while it waits, and on the main loop that would hold up the very
  // answer it waits for.
  Answer call(const std::string& name, const std::string& args) {
    const auto* entry = table.find(name);
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(entry->thread, CommandThread::Task);
    return run_command(*entry, name, args);
  }
};

TEST(OutputDeviceCommands, ListsDevicesAndTellsWhetherTheServerAnswers) {
  Fixture f;
  f.service.listing = {true, {{"out_a", "耳机"}, {"out_b", "耳机"}}};
  Answer a = f.call("list_audio_output_devices", "{}");
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(Json::parse(a.value_json),
            Json::parse(R"({"available":true,"devices":[{"id":"out_a","description":"耳机"},)"
                        R"({"id":"out_b","description":"耳机"}]})"));
  // A default listing stands for a server that is not available; the answer still carries both
  // keys, with an empty device list.
  f.service.listing = {};
  a = f.call("list_audio_output_devices", "{}");
  EXPECT_EQ(Json::parse(a.value_json), Json::parse(R"({"available":false,"devices":[]})"));
}

TEST(OutputDeviceCommands, ASilentServerIsAnErrorNotAHang) {
  Fixture f;
  f.service.silent = true;
  const Answer a = f.call("list_audio_output_devices", "{}");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "sound server did not answer");
}

TEST(OutputDeviceCommands, RoutesByIdWithDefaultAsTheEmptyId) {
  Fixture f;
  EXPECT_TRUE(f.call("set_audio_output_device", R"({"deviceId":"out_b"})").ok);
  EXPECT_TRUE(f.call("set_audio_output_device", R"({"deviceId":"default"})").ok);
  EXPECT_TRUE(f.call("set_audio_output_device", R"({"deviceId":""})").ok);
  // Both "default" and "" reach the service as the empty id, so the three calls leave one name and
  // two empty strings.
  EXPECT_EQ(f.service.routed, (std::vector<std::string>{"out_b", "", ""}));
  f.service.route_error = "output device not found: gone";
  const Answer refused = f.call("set_audio_output_device", R"({"deviceId":"gone"})");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "output device not found: gone");
  // A missing key is an error, although an empty id is accepted and means the default output.
  EXPECT_EQ(f.call("set_audio_output_device", "{}").error,
            "invalid args `deviceId` for command `set_audio_output_device`: "
            "command set_audio_output_device missing required key deviceId");
}

TEST(OutputDeviceCommands, ALostDeviceIsToldToThePage) {
  Fixture f;
  ASSERT_TRUE(f.service.lost);
  f.service.lost(OutputDevice{"out_b", "虚拟声卡"});
  ASSERT_EQ(f.events.events.size(), 1u);
  EXPECT_EQ(f.events.events[0].first, "audio-output-device-lost");
  EXPECT_EQ(f.events.events[0].second, Json::parse(R"({"deviceId":"out_b","label":"虚拟声卡"})"));
}

TEST(OutputDeviceCommands, AReturnedSoundServerIsToldToThePage) {
  Fixture f;
  ASSERT_TRUE(f.service.returned);
  f.service.returned();
  ASSERT_EQ(f.events.events.size(), 1u);
  EXPECT_EQ(f.events.events[0].first, "audio-output-server-returned");
  EXPECT_EQ(f.events.events[0].second, Json::object());
}

}  // namespace
}  // namespace pellow
