// Recording through a private PulseAudio, down to the decoded file: the
// default input and a chosen one, the system sound of the default and of a
// chosen output, both mixed; inputs listed without monitors; no input, and an
// input that goes away while recording, answered in Chinese words.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "bridge/dispatcher.hpp"
#include "platform/linux/pulse_audio_capture.hpp"
#include "private_pulse.hpp"
#include "recorder/recorder_commands.hpp"
#include "test_files.hpp"

namespace pellow {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int kRate = 48000;
constexpr double kPresent = 0.05;
constexpr double kAbsent = 0.005;

class CaptureRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pulse_.running()) << "pulseaudio did not start";
    ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    register_recorder_commands(table_, capture_);
  }

  Answer call(const std::string& name, const json& args = json::object()) {
    const CommandTable::Entry* entry = table_.find(name);
    EXPECT_NE(entry, nullptr) << name;
    return run_command(*entry, name, args.dump());
  }

  // A microphone that delivers in real time as a device does: a virtual
  // source on the monitor of a null sink that a tone plays into. Answers the
  // virtual source's module.
  std::string add_sine_input(const std::string& name, int frequency) {
    pulse_.pactl("load-module module-null-sink sink_name=feed_" + name);
    const std::string module =
        pulse_.pactl("load-module module-virtual-source source_name=" + name + " master=feed_" + name + ".monitor");
    pulse_.play(tone_file(frequency), "feed_" + name);
    std::this_thread::sleep_for(200ms);
    return module;
  }

  std::string tone_file(int frequency) {
    const std::string wav = folder_.file("tone" + std::to_string(frequency) + ".wav");
    EXPECT_EQ(
        std::system(("sox -n -r 48000 -c 1 -b 16 '" + wav + "' synth 30 sine " + std::to_string(frequency) + " vol 0.3")
                        .c_str()),
        0);
    return wav;
  }

  // Waits until the recording holds `length` of sound: the count, not the
  // wall clock, however slowly a busy machine runs the server's null sinks.
  json wait_for_recorded(std::chrono::milliseconds length) {
    json status;
    for (int i = 0; i < 500; ++i) {
      status = json::parse(call("get_capture_recording_status").value_json);
      if (!status.value("recording", false) || status.value("recordedMs", 0.0) >= double(length.count())) break;
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_GE(status.value("recordedMs", 0.0), double(length.count())) << status.dump();
    return status;
  }

  // Records `length` of `request` and keeps it; the stop's answer.
  json record(const std::string& start_command, const json& request, std::chrono::milliseconds length) {
    const Answer started = call(start_command, {{"request", request}});
    EXPECT_TRUE(started.ok) << started.error;
    if (!started.ok) return json::object();
    wait_for_recorded(length);
    const Answer stopped =
        call("stop_capture_recording", {{"request", {{"shouldSave", true}, {"filename", "t.webm"}}}});
    EXPECT_TRUE(stopped.ok) << stopped.error;
    return stopped.ok ? json::parse(stopped.value_json) : json::object();
  }

  std::vector<float> decoded(const json& answer) {
    std::string errors;
    auto samples = test::decode_mono(answer.at("filePath").get<std::string>(), kRate, &errors);
    EXPECT_EQ(errors, "") << "decode errors";
    EXPECT_NEAR(samples.size() / double(kRate), answer.at("durationSeconds").get<double>(), 0.05)
        << "the file is as long as the count";
    return samples;
  }

  test::PrivatePulse pulse_;
  test::TempFolder folder_;
  PulseAudioCapture capture_{"pellow capture test"};
  CommandTable table_;
};

json mic_request(const std::string& device = "default") {
  return {{"source", "mic"}, {"deviceId", device}, {"sampleRate", kRate}, {"channelCount", 1}, {"bitrate", 128000}};
}

TEST_F(CaptureRecordingTest, InputsAreListedWithoutMonitors) {
  add_sine_input("mic_a", 440);
  const json listing = json::parse(call("list_capture_sources").value_json);
  EXPECT_TRUE(listing.at("available").get<bool>());
  EXPECT_TRUE(listing.at("hasOutput").get<bool>());
  ASSERT_EQ(listing.at("inputs").size(), 1u) << listing.dump();
  EXPECT_EQ(listing.at("inputs")[0].at("id"), "mic_a");
}

TEST_F(CaptureRecordingTest, TheDefaultInputIsRecordedFromItsFirstMoment) {
  add_sine_input("mic_a", 440);
  add_sine_input("mic_b", 660);
  pulse_.pactl("set-default-source mic_a");
  const json answer = record("start_capture_recording", mic_request(), 1200ms);
  ASSERT_TRUE(answer.value("saved", false)) << answer.dump();
  EXPECT_EQ(answer.at("sampleRate"), kRate);
  EXPECT_EQ(answer.at("channels"), 1);
  const auto samples = decoded(answer);
  const double seconds = samples.size() / double(kRate);
  EXPECT_GT(seconds, 1.0);
  // Opus leaves its first few milliseconds soft; the tone is there from then on.
  EXPECT_GT(test::tone_level(samples, kRate, 440, 0.01, 0.1), kPresent) << "the first 100 ms";
  EXPECT_GT(test::tone_level(samples, kRate, 440, 0.1, seconds - 0.05), kPresent);
  EXPECT_LT(test::tone_level(samples, kRate, 660, 0.1, seconds - 0.05), kAbsent) << "not the other input";
}

TEST_F(CaptureRecordingTest, TheChosenInputIsRecorded) {
  add_sine_input("mic_a", 440);
  add_sine_input("mic_b", 660);
  pulse_.pactl("set-default-source mic_a");
  const json answer = record("start_capture_recording", mic_request("mic_b"), 800ms);
  const auto samples = decoded(answer);
  EXPECT_GT(test::tone_level(samples, kRate, 660, 0.05, 0.7), kPresent);
  EXPECT_LT(test::tone_level(samples, kRate, 440, 0.05, 0.7), kAbsent);
}

// An output's monitor carries what was rendered after the capture joined it
// (a null sink renders ahead), so the tone is looked for once it flows.
TEST_F(CaptureRecordingTest, TheSystemSoundOfTheDefaultOrTheChosenOutputIsRecorded) {
  pulse_.pactl("load-module module-null-sink sink_name=out_b");
  pulse_.play(tone_file(880), "out_a");
  pulse_.play(tone_file(550), "out_b");
  std::this_thread::sleep_for(300ms);
  const auto tones = [](const std::vector<float>& samples, int frequency) {
    const double end = samples.size() / double(kRate);
    return test::tone_level(samples, kRate, frequency, end - 0.6, end - 0.05);
  };
  // The system-sound command with no arguments: the default output.
  const Answer started = call("start_windows_system_audio_recording");
  ASSERT_TRUE(started.ok) << started.error;
  wait_for_recorded(1200ms);
  const Answer stopped =
      call("stop_windows_system_audio_recording", {{"request", {{"shouldSave", true}, {"filename", "s.webm"}}}});
  ASSERT_TRUE(stopped.ok) << stopped.error;
  auto samples = decoded(json::parse(stopped.value_json));
  EXPECT_GT(tones(samples, 880), kPresent);
  EXPECT_LT(tones(samples, 550), kAbsent);

  const json chosen = record("start_windows_system_audio_recording",
                             {{"source", "screen"}, {"outputDeviceId", "out_b"}, {"sampleRate", kRate}}, 1200ms);
  samples = decoded(chosen);
  EXPECT_GT(tones(samples, 550), kPresent);
  EXPECT_LT(tones(samples, 880), kAbsent);
}

TEST_F(CaptureRecordingTest, MicrophoneAndSystemSoundAreMixedIntoOneFile) {
  add_sine_input("mic_a", 440);
  pulse_.pactl("set-default-source mic_a");
  pulse_.play(tone_file(880), "out_a");
  std::this_thread::sleep_for(300ms);
  json request = mic_request();
  request["source"] = "micAndScreen";
  const auto samples = decoded(record("start_capture_recording", request, 2000ms));
  const double end = samples.size() / double(kRate);
  // Counted in 100 ms windows: the test's null sinks deliver their monitors
  // in bursts on a busy machine, and the mixer then joins a stream's pieces
  // with a jump of phase, which a single long window would read as a fainter
  // tone although every window holds it. A stream that falls behind by more
  // than the mixer's 300 ms lag leaves a gap of at most that once.
  for (const int frequency : {440, 880}) {
    int windows = 0;
    int holding = 0;
    for (double t = 0.1; t + 0.1 <= end - 0.05; t += 0.1, ++windows)
      if (test::tone_level(samples, kRate, frequency, t, t + 0.1) > kPresent) ++holding;
    EXPECT_GE(holding + 3, windows) << frequency << " Hz in " << holding << " of " << windows << " windows";
  }
}

TEST_F(CaptureRecordingTest, APauseLeavesItsSoundOutAndTheCountStops) {
  add_sine_input("mic_a", 440);
  pulse_.pactl("set-default-source mic_a");
  ASSERT_TRUE(call("start_capture_recording", {{"request", mic_request()}}).ok);
  wait_for_recorded(500ms);
  ASSERT_TRUE(call("pause_capture_recording").ok);
  const double paused = json::parse(call("get_capture_recording_status").value_json).at("recordedMs");
  std::this_thread::sleep_for(600ms);
  const json status = json::parse(call("get_capture_recording_status").value_json);
  EXPECT_TRUE(status.at("paused").get<bool>());
  EXPECT_NEAR(status.at("recordedMs").get<double>(), paused, 25.0) << "nothing is taken while paused";
  ASSERT_TRUE(call("resume_capture_recording").ok);
  wait_for_recorded(std::chrono::milliseconds(static_cast<int>(paused) + 500));
  const Answer stopped = call("stop_capture_recording", {{"request", {{"shouldSave", true}, {"filename", "p.webm"}}}});
  ASSERT_TRUE(stopped.ok) << stopped.error;
  const json answer = json::parse(stopped.value_json);
  EXPECT_LT(answer.at("durationSeconds").get<double>(), paused / 1000 + 0.5 + 0.3)
      << "the paused 0.6 s is not in the file";
  decoded(answer);
}

TEST_F(CaptureRecordingTest, WithoutAnInputTheMicrophoneIsRefusedInWords) {
  const json listing = json::parse(call("list_capture_sources").value_json);
  EXPECT_TRUE(listing.at("inputs").empty()) << "a monitor is no microphone";
  EXPECT_EQ(call("start_capture_recording", {{"request", mic_request()}}).error,
            "当前没有可用的输入设备，请连接麦克风后再试。");
  add_sine_input("mic_a", 440);
  EXPECT_EQ(call("start_capture_recording", {{"request", mic_request("gone")}}).error,
            "所选输入设备已不可用，请在“更多设置”里重新选择输入设备。");
  EXPECT_EQ(json::parse(call("get_capture_recording_status").value_json).at("recording"), false);
}

TEST_F(CaptureRecordingTest, AnInputThatGoesAwayStopsTheRecordingWithWhatItHolds) {
  const std::string module = add_sine_input("mic_a", 440);
  ASSERT_TRUE(call("start_capture_recording", {{"request", mic_request()}}).ok);
  wait_for_recorded(600ms);
  pulse_.pactl("unload-module " + module);
  std::string interruption;
  for (int i = 0; i < 100 && interruption.empty(); ++i) {
    std::this_thread::sleep_for(20ms);
    interruption = json::parse(call("get_capture_recording_status").value_json).value("interruption", "");
  }
  EXPECT_EQ(interruption, "录音设备已断开，录音已停止。");
  const Answer stopped = call("stop_capture_recording", {{"request", {{"shouldSave", true}, {"filename", "g.webm"}}}});
  ASSERT_TRUE(stopped.ok) << stopped.error;
  const auto samples = decoded(json::parse(stopped.value_json));
  EXPECT_GT(test::tone_level(samples, kRate, 440, 0.05, 0.5), kPresent);
}

TEST_F(CaptureRecordingTest, ASecondStartIsRefusedAndTheFirstGoesOn) {
  add_sine_input("mic_a", 440);
  ASSERT_TRUE(call("start_capture_recording", {{"request", mic_request()}}).ok);
  EXPECT_EQ(call("start_windows_system_audio_recording").error, "已有录音正在进行，请先结束当前录音。");
  EXPECT_EQ(call("start_capture_recording", {{"request", {{"source", "mic"}, {"channelCount", 3}}}}).error,
            "不支持的录音格式：44100 Hz, 3 ch");
  wait_for_recorded(400ms);
  const Answer stopped = call("stop_capture_recording", {{"request", {{"shouldSave", true}, {"filename", "x.webm"}}}});
  ASSERT_TRUE(stopped.ok) << stopped.error;
  EXPECT_TRUE(json::parse(stopped.value_json).at("saved").get<bool>());
}

// The page that ran a recording went away (its web process was killed) and
// came back: the recording is kept, with everything it holds, and the new
// page learns of it.
TEST_F(CaptureRecordingTest, ARecordingWhosePageWentAwayIsKeptWhenThePageReturns) {
  add_sine_input("mic_a", 440);
  ASSERT_TRUE(call("start_capture_recording", {{"request", mic_request()}}).ok);
  const double recorded = wait_for_recorded(800ms).value("recordedMs", 0.0);
  const Answer answer = call("recover_capture_recordings");
  ASSERT_TRUE(answer.ok) << answer.error;
  const json recovered = json::parse(answer.value_json).at("recovered");
  ASSERT_EQ(recovered.size(), 1u) << recovered.dump();
  EXPECT_TRUE(recovered[0].at("name").get<std::string>().starts_with("录音_"));
  EXPECT_GE(recovered[0].at("durationSeconds").get<double>(), recorded / 1000);
  const auto samples = decoded(recovered[0]);
  EXPECT_GT(test::tone_level(samples, kRate, 440, 0.05, 0.75), kPresent);
  EXPECT_EQ(json::parse(call("get_capture_recording_status").value_json).at("recording"), false);
  EXPECT_TRUE(json::parse(call("recover_capture_recordings").value_json).at("recovered").empty());
}

}  // namespace
}  // namespace pellow
