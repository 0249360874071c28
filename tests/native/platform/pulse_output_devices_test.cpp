// The PulseAudio output service against a private PulseAudio with two null
// sinks, played to by paplay: this process's children are moved, other
// programs' streams are not, and a chosen sink that goes away is reported.
#include "platform/linux/pulse_output_devices.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <thread>

namespace pellow {
namespace {

using namespace std::chrono_literals;

// Only standard output is returned and the exit status is dropped, so a command that fails
// silently looks like one with nothing to list.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Sink names of the playback streams now on the server.
std::vector<std::string> stream_sinks() {
  // The stream list names a sink only by its index, so the names are looked up in a separate
  // listing first.
  std::map<std::string, std::string> sink_names;
  std::istringstream sinks(output_of("pactl list short sinks"));
  for (std::string line; std::getline(sinks, line);) {
    std::istringstream fields(line);
    std::string index, name;
    if (fields >> index >> name) sink_names[index] = name;
  }
  std::vector<std::string> out;
  std::istringstream streams(output_of("pactl list short sink-inputs"));
  for (std::string line; std::getline(streams, line);) {
    std::istringstream fields(line);
    std::string index, sink;
    // A sink that appeared between the two listings is not in the map and gives "". Callers that
    // poll simply see the right name on a later try.
    if (fields >> index >> sink) out.push_back(sink_names[sink]);
  }
  return out;
}

// Media role and first channel's volume (raw) of each playback stream.
std::vector<std::pair<std::string, long>> stream_volumes() {
  // The volume starts at -1, meaning not read yet.
  std::vector<std::pair<std::string, long>> out;
  std::istringstream streams(output_of("pactl list sink-inputs"));
  for (std::string line; std::getline(streams, line);) {
    // Each header line opens a new entry, and the lines after it fill that entry. Lines before the
    // first header are skipped.
    if (line.rfind("Sink Input #", 0) == 0) out.emplace_back("", -1);
    if (out.empty()) continue;
    // 14 is the length of the searched text including the opening quote, and the last quote on the
    // line ends the value.
    if (const auto at = line.find("media.role = \""); at != std::string::npos)
      out.back().first = line.substr(at + 14, line.rfind('"') - at - 14);
    // In "Volume: mono: 32768 / 50%" the 8 skips "Volume: ", the next ": " ends the channel name,
    // and atol reads 32768 and stops at the space. Once a volume is set, further matches for that
    // stream are ignored.
    if (const auto at = line.find("Volume: "); at != std::string::npos && out.back().second < 0) {
      const auto colon = line.find(": ", at + 8);
      if (colon != std::string::npos) out.back().second = std::atol(line.c_str() + colon + 2);
    }
  }
  // Sorted by role, then volume, so tests need not depend on the order in which the server lists
  // streams.
  std::sort(out.begin(), out.end());
  return out;
}

// Polls every 20 ms and asks once more after the deadline, so a condition that came true during
// the last sleep still counts.
template <typename Predicate>
bool eventually(Predicate&& ok, std::chrono::milliseconds limit = 3000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ok()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return ok();
}

// Owns a private sound server, the players started on it and the service under test. The service
// is created on first use, so a test decides whether it starts before or after a stream.
class PulseOutputDevicesTest : public ::testing::Test {
 protected:
  // The environment is set before anything is started: the daemon inherits XDG_RUNTIME_DIR and
  // places its socket below it, and pactl, paplay and the service find that socket through
  // PULSE_SERVER.
  void SetUp() override {
    // The process id keeps test processes running at the same time in separate folders.
    dir_ = std::filesystem::temp_directory_path() / ("pellow-pulse-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + (dir_ / "pulse" / "native").string()).c_str(), 1);
    // A failed ASSERT only leaves the function it is in; this wrapper makes it end SetUp too.
    ASSERT_NO_FATAL_FAILURE(start_daemon());
    tone_ = (dir_ / "tone.wav").string();
    // A stream lives about as long as the tone, so a test has some four seconds to check it.
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 1 -b 16 " + tone_ + " synth 4 sine 440 vol 0.2").c_str()), 0);
  }

  void TearDown() override {
    // The service goes first: its callbacks use this fixture, and stopping the daemon before it
    // would look like a lost server.
    service_.reset();
    for (pid_t player : players_) kill(player, SIGTERM);
    // Only direct children can be waited for; players adopted by init are just signalled.
    for (pid_t player : children_) waitpid(player, nullptr, 0);
    stop_daemon();
    std::filesystem::remove_all(dir_);
  }

  void start_daemon() {
    daemon_ = fork();
    if (daemon_ == 0) {
      // Staying in the foreground keeps daemon_ the real server's process id. With -n the default
      // script is skipped, so just the two null sinks exist. If exec fails, _exit leaves without
      // running the test program's own exit handlers in the copy.
      execlp("pulseaudio", "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
             "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=out_a",
             "--load=module-null-sink sink_name=out_b", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The socket appears some time after exec, so pactl is retried until it gets an answer.
    ASSERT_TRUE(eventually([] { return std::system("pactl info >/dev/null 2>&1") == 0; }, 10000ms));
    // Fixes out_a as the default, so a stream on out_b can only be there because it was moved.
    ASSERT_EQ(std::system("pactl set-default-sink out_a"), 0);
  }

  void stop_daemon() {
    // The guard also matters for kill, which takes 0 and -1 as whole groups of processes. It makes
    // a second call do nothing.
    if (daemon_ <= 0) return;
    kill(daemon_, SIGTERM);
    waitpid(daemon_, nullptr, 0);
    daemon_ = -1;
  }

  // Callbacks are registered before start, so no early event is missed. A promise can be set only
  // once, so a test may lose one chosen sink at most.
  PulseOutputDevices& service() {
    if (!service_) {
      service_ = std::make_unique<PulseOutputDevices>("pellow test");
      service_->on_device_lost([this](const OutputDevice& d) { lost_.set_value(d); });
      service_->on_server_returned([this] { returned_ += 1; });
      service_->start();
    }
    return *service_;
  }

  // Turns the callback into a blocking call. The answer comes from another thread, as this one is
  // waiting for it.
  OutputDeviceListing list() {
    std::promise<OutputDeviceListing> answer;
    service().list_devices([&answer](OutputDeviceListing l) { answer.set_value(std::move(l)); });
    auto future = answer.get_future();
    EXPECT_EQ(future.wait_for(5s), std::future_status::ready);
    return future.get();
  }

  // An empty optional means the route was taken; a string is the error.
  std::optional<std::string> route(const std::string& id) {
    std::promise<std::optional<std::string>> answer;
    service().route_to(id, [&answer](std::optional<std::string> e) { answer.set_value(std::move(e)); });
    auto future = answer.get_future();
    EXPECT_EQ(future.wait_for(5s), std::future_status::ready);
    return future.get();
  }

  // A player that is this process's child, with paplay's options `args`.
  void play_as_child(const std::vector<std::string>& args = {}) {
    const pid_t child = fork();
    if (child == 0) {
      // execvp needs a null-terminated array of non-const pointers; the strings are not modified
      // and stay alive in the forked copy.
      std::vector<char*> argv{const_cast<char*>("paplay")};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(const_cast<char*>(tone_.c_str()));
      argv.push_back(nullptr);
      execvp("paplay", argv.data());
      _exit(127);
    }
    // Listed twice: one list is for signalling, the other for reaping.
    players_.push_back(child);
    children_.push_back(child);
  }

  // A player of another program: its parent ends at once, so init adopts it.
  void play_as_other(const std::string& args = "") {
    // The shell prints the player's process id and exits. The player's output has to be
    // redirected, or it would hold the pipe open and output_of would block until the tone ends.
    const std::string pid =
        output_of("setsid sh -c 'paplay " + args + " " + tone_ + " </dev/null >/dev/null 2>&1 & echo $!' </dev/null");
    players_.push_back(static_cast<pid_t>(std::atoi(pid.c_str())));
  }

  std::filesystem::path dir_;
  std::vector<pid_t> players_;
  std::vector<pid_t> children_;
  pid_t daemon_ = -1;
  std::string tone_;
  std::unique_ptr<PulseOutputDevices> service_;
  std::promise<OutputDevice> lost_;
  // Atomic because the service's callback raises it while the test polls it.
  std::atomic<int> returned_{0};
};

TEST_F(PulseOutputDevicesTest, ListsTheSinksByNameWithTheirDescriptions) {
  const OutputDeviceListing listing = list();
  ASSERT_TRUE(listing.available);
  ASSERT_EQ(listing.devices.size(), 2u);
  EXPECT_EQ(listing.devices[0].id, "out_a");
  EXPECT_EQ(listing.devices[1].id, "out_b");
  EXPECT_FALSE(listing.devices[0].description.empty());
  EXPECT_EQ(listing.devices[0].description, listing.devices[1].description) << "null sinks share a description";
}

TEST_F(PulseOutputDevicesTest, KeepsOwnStreamsOnTheChosenSinkAndLeavesOtherProgramsAlone) {
  ASSERT_EQ(route("out_b"), std::nullopt);
  // A child started after the choice: moved as it appears.
  play_as_child();
  // Comparing the whole list also requires that this is the only stream.
  ASSERT_TRUE(eventually([] { return stream_sinks() == std::vector<std::string>{"out_b"}; })) << stream_sinks().size();
  play_as_other();
  ASSERT_TRUE(eventually([] { return stream_sinks().size() == 2; }));
  // Leaves time for a wrong move to happen; checking at once could pass before the service has
  // reacted to the new stream.
  std::this_thread::sleep_for(200ms);
  auto sinks = stream_sinks();
  std::sort(sinks.begin(), sinks.end());
  EXPECT_EQ(sinks, (std::vector<std::string>{"out_a", "out_b"}));
  // Back to the default: only our stream moves.
  ASSERT_EQ(route(""), std::nullopt);
  // The other program's stream was on out_a all along, so reaching two out_a entries takes just
  // the move of ours.
  EXPECT_TRUE(eventually([] { return stream_sinks() == std::vector<std::string>{"out_a", "out_a"}; }));
  EXPECT_EQ(route("gone"), std::optional<std::string>("output device not found: gone"));
}

TEST_F(PulseOutputDevicesTest, AChosenSinkThatGoesAwayIsReportedAndItsStreamsFollowTheDefault) {
  ASSERT_EQ(route("out_b"), std::nullopt);
  play_as_child();
  ASSERT_TRUE(eventually([] { return stream_sinks() == std::vector<std::string>{"out_b"}; }));
  const std::string modules = output_of("pactl list short modules");
  // Unloading needs the module's index, the first field of the line naming out_b. The search goes
  // back to the preceding line break and reads up to the next tab, so a line starting with "2", a
  // tab and the module name gives "2". On the very first line at is npos, and at + 1 wraps to 0,
  // which still works.
  const auto at = modules.rfind('\n', modules.find("sink_name=out_b"));
  const std::string module = modules.substr(at == std::string::npos ? 0 : at + 1, modules.find('\t', at + 1) - at - 1);
  ASSERT_EQ(std::system(("pactl unload-module " + module).c_str()), 0);
  // The promise keeps its value, so it does not matter if the report arrived before the future is
  // taken.
  auto lost = lost_.get_future();
  ASSERT_EQ(lost.wait_for(3s), std::future_status::ready);
  EXPECT_EQ(lost.get().id, "out_b");
  EXPECT_TRUE(eventually([] { return stream_sinks() == std::vector<std::string>{"out_a"}; }));
  const OutputDeviceListing listing = list();
  ASSERT_EQ(listing.devices.size(), 1u);
  EXPECT_EQ(listing.devices[0].id, "out_a");
}

TEST_F(PulseOutputDevicesTest, ARestartedServerGetsTheChoiceAgainUnasked) {
  ASSERT_EQ(route("out_b"), std::nullopt);
  EXPECT_EQ(returned_, 0) << "a first connection is no return";
  // SIGKILL gives the server no chance to say goodbye, as in a crash.
  kill(daemon_, SIGKILL);
  waitpid(daemon_, nullptr, 0);
  daemon_ = -1;
  // The killed server could not clean up, so its leftover runtime files are removed before the new
  // one starts.
  std::filesystem::remove_all(dir_ / "pulse");
  ASSERT_NO_FATAL_FAILURE(start_daemon());
  // The service retries on its own, and says once that the server is back.
  ASSERT_TRUE(eventually([this] { return returned_ == 1; }, 3000ms));
  // No route call since the restart, and the new server's default is out_a, so landing on out_b
  // shows the choice was applied again.
  play_as_child();
  EXPECT_TRUE(eventually([] { return stream_sinks() == std::vector<std::string>{"out_b"}; })) << stream_sinks().size();
  // Waits longer to catch a second report for the same return.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(returned_, 1);
}

// A new stream of an audio graph of ours that came up below full volume (as
// the server's restore of a remembered volume brings it up) plays at full
// volume; a media element's stream and another program's keep theirs.
TEST_F(PulseOutputDevicesTest, BringsOwnNewAudioGraphStreamsToFullVolume) {
  // Starts the service before any player, so that their streams are new to it.
  ASSERT_EQ(route(""), std::nullopt);
  // PulseAudio's full volume is 65536, so this is half of it.
  const std::string half = "--volume=32768";
  play_as_child({half, "--property=media.role=webaudio"});
  play_as_child({half, "--property=media.role=music"});
  play_as_other(half + " --property=media.role=webaudio");
  // In sorted order: our music stream and the other program's webaudio stream stay at 32768, and
  // just our own webaudio stream is raised to 65536.
  const std::vector<std::pair<std::string, long>> expected{{"music", 32768}, {"webaudio", 32768}, {"webaudio", 65536}};
  EXPECT_TRUE(eventually([&] { return stream_volumes() == expected; })) << stream_volumes().size();
  // A later change is left alone (a mixer's, say).
  ASSERT_EQ(
      std::system("for s in $(pactl list short sink-inputs | cut -f1); do pactl set-sink-input-volume $s 40%; done"),
      0);
  // 40% is about 26214. The pause gives the service time to react, and no stream may be back at
  // 65536 afterwards.
  std::this_thread::sleep_for(300ms);
  const auto after = stream_volumes();
  EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const auto& v) { return v.second == 65536; }), 0);
}

// Runs without the fixture, so no daemon exists and the socket path leads nowhere. Both calls must
// still be answered within the wait instead of staying pending until a server appears.
TEST(PulseOutputDevicesWithoutServer, AnswersUnavailableAndRefusesRouting) {
  setenv("PULSE_SERVER", "unix:/nonexistent/pellow/native", 1);
  PulseOutputDevices service("pellow test");
  service.start();
  std::promise<OutputDeviceListing> listed;
  service.list_devices([&listed](OutputDeviceListing l) { listed.set_value(std::move(l)); });
  auto listing = listed.get_future();
  ASSERT_EQ(listing.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(listing.get().available);
  std::promise<std::optional<std::string>> routed;
  service.route_to("out_b", [&routed](std::optional<std::string> e) { routed.set_value(std::move(e)); });
  auto error = routed.get_future();
  ASSERT_EQ(error.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(error.get(), std::optional<std::string>("sound server unavailable"));
}

}  // namespace
}  // namespace pellow
