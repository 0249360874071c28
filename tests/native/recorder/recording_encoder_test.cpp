// The encoder session through its commands, fed PCM that sox makes: the file
// appears in the media folder only when finished, decodes without errors and
// holds the tones in order at the chosen format; an abort leaves nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio_fixtures.hpp"
#include "bridge/dispatcher.hpp"
#include "recorder/recorder_commands.hpp"
#include "recorder/recording_error.hpp"
#include "recorder/recording_session.hpp"
#include "unavailable_capture.hpp"

namespace pellow {
namespace {
namespace fs = std::filesystem;

// Drives the recorder commands through a command table and checks the recordings with ffprobe and
// ffmpeg. Each test works under its own temporary config folder, and the capture service it
// registers refuses to start, so the sound comes in only as PCM handed over by the test. start
// gives the session id that the append, finish and abort requests carry; append_all splits a
// longer take into chunks. Finished files go through decode, and tone_level then measures which
// tones are present in which stretch. sox, ffmpeg and ffprobe have to be on the path.
constexpr char kSessionOver[] = "录音会话已结束。";

// Collects standard output only, so a caller that wants a tool's messages adds 2>&1 to the
// command, as decode does. Bytes are appended by count, which keeps zero bytes in the text.
std::string run_output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Amplitude of one frequency in a stretch of one channel (Goertzel), as a
// sine's peak relative to full scale.
double tone_level(const std::vector<float>& samples, int channels, int channel, int rate, double frequency,
                  double from_s, double to_s) {
  // Positions count frames, not single samples: 0.1 s to 0.9 s at 48000 Hz is frame 4800 up to
  // 43200. The end is clamped to the samples there are, since a decoded file may come out slightly
  // short.
  const auto first = static_cast<std::size_t>(from_s * rate);
  const auto last = std::min(samples.size() / channels, static_cast<std::size_t>(to_s * rate));
  // The only place the frequency enters: the loop is a resonator tuned by this factor, and s1 and
  // s2 hold its last two outputs.
  const double coeff = 2 * std::cos(2 * M_PI * frequency / rate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = first; i < last; ++i) {
    const double s0 = samples[i * channels + channel] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double n = static_cast<double>(last - first);
  // The root is the size of the frequency's component. A sine of peak A over n frames gives about
  // A * n / 2, so doubling and dividing by n returns A. Rounding can push the sum just below zero,
  // where sqrt would give NaN, hence the max; an empty stretch answers 0.
  return n > 0 ? 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)) / n : 0;
}

// Gives every test its own folder, capture service and command table, with helpers that talk to
// the encoder as JSON requests rather than through its classes.
class RecordingEncoderTest : public ::testing::Test {
 protected:
  // The variable is overwritten for each test and set before the commands are registered, so that
  // recordings land under this test's folder and not in the user's real configuration.
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    register_recorder_commands(table_, capture_);
  }

  // Has to match where the encoder puts its files, or the checks for leftovers would look at an
  // empty place.
  fs::path recordings() const { return fs::path(folder_.path()) / "pellow-desk" / "media" / "recordings"; }

  std::vector<std::string> files_in_recordings() const {
    std::vector<std::string> names;
    // A folder that does not exist counts as empty, because directory_iterator would throw on it.
    if (!fs::exists(recordings())) return names;
    for (const auto& entry : fs::directory_iterator(recordings())) names.push_back(entry.path().filename().string());
    return names;
  }

  // The arguments are dumped to text, so the command parses them as it would parse a real request.
  // A refusal comes back as an Answer with ok false and its message in error. Each command used
  // here must be registered for the main thread.
  Answer call(const std::string& name, const nlohmann::json& args) {
    const CommandTable::Entry* entry = table_.find(name);
    EXPECT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->thread, CommandThread::Main);
    return run_command(*entry, name, args.dump());
  }

  // Expects the start to succeed and reads the id from the answer; requests that should be refused
  // go through call instead.
  std::uint64_t start(int rate, int channels, int bitrate) {
    const Answer a = call("start_recording_encoder",
                          {{"request", {{"sampleRate", rate}, {"channelCount", channels}, {"bitrate", bitrate}}}});
    EXPECT_TRUE(a.ok) << a.error;
    return nlohmann::json::parse(a.value_json).at("sessionId").get<std::uint64_t>();
  }

  Answer append(std::uint64_t id, const std::string& pcm) {
    return call("append_recording_pcm", {{"request", {{"sessionId", id}, {"pcm", base64(pcm)}}}});
  }

  // As the page sends PCM: standard Base64 with "=" padding.
  static std::string base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
      const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
      // The bytes fill 24 bits from the top, with zeros for those missing at the end. The cast to
      // unsigned char keeps a byte above 0x7F from sign-extending over its neighbours.
      std::uint32_t triple = 0;
      for (std::size_t i = 0; i < 3; ++i)
        triple = (triple << 8) | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0U);
      // n bytes need n + 1 characters and the rest become padding. The single byte 0x4D gives
      // 0x4D0000, whose first two groups of six bits are 19 and 16, so the text is "TQ==".
      for (std::size_t i = 0; i < 4; ++i) text += i <= n ? kAlphabet[(triple >> (18 - 6 * i)) & 63] : '=';
    }
    return text;
  }

  // Sends the PCM in chunks of about 100 ms, as the page does.
  void append_all(std::uint64_t id, const std::string& pcm, int rate, int channels) {
    // Frames in a tenth of a second times two bytes per sample and the channels: 4410 bytes for
    // 22050 Hz mono, 17640 for 44100 Hz stereo. This is a whole number of frames, as a chunk
    // ending inside a frame is refused.
    const std::size_t chunk = static_cast<std::size_t>(rate / 10) * 2 * channels;
    for (std::size_t at = 0; at < pcm.size(); at += chunk) {
      const Answer a = append(id, pcm.substr(at, chunk));
      ASSERT_TRUE(a.ok) << a.error;
    }
  }

  // Interleaved 16-bit PCM of consecutive tones; in stereo the right channel
  // carries each tone times 1.5.
  std::string tones_pcm(int rate, int channels, const std::vector<int>& frequencies, double seconds_each) {
    std::string pcm;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
      const std::string raw = folder_.file("part" + std::to_string(i) + ".raw");
      std::string synth = " synth " + std::to_string(seconds_each) + " sine " + std::to_string(frequencies[i]);
      // sox gives each sine its own channel, so 440 is joined by 660 on the right. The different
      // pitch would reveal swapped or mixed channels.
      if (channels == 2) synth += " sine " + std::to_string(frequencies[i] * 3 / 2);
      // Raw output has no header, so the parts can simply be joined. The volume puts each tone's
      // peak at about 0.5 of full scale, which the level checks rely on.
      test::run_tool("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                     " -b 16 -e signed -L -t raw '" + raw + "'" + synth + " vol 0.5");
      pcm += test::read_bytes(raw);
    }
    return pcm;
  }

  // Decoded at 48 kHz as floats; decode errors fail the test.
  std::vector<float> decode(const fs::path& file, int channels) {
    const std::string raw = folder_.file("decoded.f32");
    // At this log level ffmpeg prints nothing unless something goes wrong, so any captured text is
    // an error. -y lets a later round overwrite the raw file of the one before.
    const std::string errors = run_output("ffmpeg -v error -y -i '" + file.string() + "' -f f32le -ac " +
                                          std::to_string(channels) + " -ar 48000 '" + raw + "' 2>&1");
    EXPECT_EQ(errors, "") << "decode errors";
    const std::string bytes = test::read_bytes(raw);
    std::vector<float> samples(bytes.size() / sizeof(float));
    // Copied rather than cast, since the bytes of a string are not float objects.
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  test::TempFolder folder_;
  test::UnavailableCapture capture_;
  CommandTable table_;
};

struct FormatCase {
  int rate;
  int channels;
  int bitrate;
};

TEST_F(RecordingEncoderTest, AFinishedSessionIsAnOpusWebmFileWithTheTonesInOrder) {
  // Opus does not code at 22050 or 44100 Hz, so the first two cases need a rate conversion, while
  // 48000 Hz is native to it.
  const FormatCase cases[] = {{22050, 1, 96000}, {44100, 2, 128000}, {48000, 1, 192000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch");
    const std::string pcm = tones_pcm(c.rate, c.channels, {440, 880}, 1.0);
    const std::uint64_t id = start(c.rate, c.channels, c.bitrate);
    append_all(id, pcm, c.rate, c.channels);
    for (const auto& name : files_in_recordings()) EXPECT_EQ(name[0], '.') << "only hidden files while recording";

    const Answer done =
        call("finish_recording_encoder", {{"request", {{"sessionId", id}, {"filename", "录音 1.webm"}}}});
    ASSERT_TRUE(done.ok) << done.error;
    const auto answer = nlohmann::json::parse(done.value_json);
    const std::string media_path = answer.at("mediaPath");
    EXPECT_TRUE(media_path.starts_with("recordings/")) << media_path;
    EXPECT_TRUE(media_path.ends_with("-录音 1.webm")) << media_path;
    // The answer must match the PCM exactly: two tones of 1 s at 22050 Hz are 44100 frames, which
    // is 2.0 s. The duration probed from the file gets a tolerance, as Opus works in packets.
    EXPECT_NEAR(answer.at("durationSeconds").get<double>(), 2.0, 1e-9);
    const fs::path file = answer.at("filePath").get<std::string>();
    EXPECT_EQ(files_in_recordings(), std::vector<std::string>{file.filename().string()}) << "no temporary file is left";

    const std::string probe = run_output(
        "ffprobe -v error -show_entries stream=codec_name,channels:format=format_name,duration "
        "-of default=nw=1 -show_data '" +
        file.string() + "'");
    EXPECT_NE(probe.find("codec_name=opus"), std::string::npos) << probe;
    EXPECT_NE(probe.find("format_name=matroska,webm"), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=" + std::to_string(c.channels)), std::string::npos) << probe;
    // Nine is the length of "duration=", and stod stops at the end of the number.
    const double duration = std::stod(probe.substr(probe.find("duration=") + 9));
    EXPECT_NEAR(duration, 2.0, 0.05);
    // Average over the whole file, container included. For 96000 the accepted range is 76800 to
    // 115200.
    const double bitrate = fs::file_size(file) * 8.0 / duration;
    EXPECT_NEAR(bitrate, c.bitrate, c.bitrate * 0.2) << "the chosen bit rate";

    const std::vector<float> samples = decode(file, c.channels);
    EXPECT_NEAR(samples.size() / c.channels / 48000.0, 2.0, 0.03);
    for (int channel = 0; channel < c.channels; ++channel) {
      // Follows tones_pcm: on the right channel 440 is looked for at 660 and 880 at 1320.
      const double scale = channel == 1 ? 1.5 : 1.0;
      // The windows stay 0.1 s clear of the tone edges at 0, 1 and 2 s, where the codec smears. A
      // present tone near 0.5 passes 0.3, an absent one stays under 0.02, and checking both in
      // both halves proves the order.
      EXPECT_GT(tone_level(samples, c.channels, channel, 48000, 440 * scale, 0.1, 0.9), 0.3);
      EXPECT_LT(tone_level(samples, c.channels, channel, 48000, 880 * scale, 0.1, 0.9), 0.02);
      EXPECT_GT(tone_level(samples, c.channels, channel, 48000, 880 * scale, 1.1, 1.9), 0.3);
      EXPECT_LT(tone_level(samples, c.channels, channel, 48000, 440 * scale, 1.1, 1.9), 0.02);
    }
    // The next case expects its own file to be the only one in the folder.
    fs::remove(file);
  }
}

// Opus decodes at 48 kHz whatever was captured, so the original rate survives only as a field in
// the header.
TEST_F(RecordingEncoderTest, TheOpusHeaderKeepsTheCaptureRate) {
  const std::uint64_t id = start(22050, 1, 96000);
  append_all(id, tones_pcm(22050, 1, {440}, 0.5), 22050, 1);
  const Answer done = call("finish_recording_encoder", {{"request", {{"sessionId", id}, {"filename", "a.webm"}}}});
  ASSERT_TRUE(done.ok) << done.error;
  const std::string file = nlohmann::json::parse(done.value_json).at("filePath");
  // OpusHead, version 1, 1 channel, pre-skip, then the input rate 22050 (0x5622) little-endian.
  const std::string probe = run_output("ffprobe -v error -show_streams -show_data '" + file + "'");
  EXPECT_NE(probe.find("4f70 7573 4865 6164 0101"), std::string::npos) << probe;
  // The rate field begins at byte 12 of the header, an even offset, so its four bytes line up with
  // the two-byte groups of the dump.
  EXPECT_NE(probe.find("2256 0000"), std::string::npos) << probe;
}

TEST_F(RecordingEncoderTest, AnAbortMidwayLeavesNoFileAndEndsTheSession) {
  const std::uint64_t id = start(44100, 2, 128000);
  append_all(id, tones_pcm(44100, 2, {440}, 0.5), 44100, 2);
  // Proves that there was something on disk, so that the empty folder after the abort means a
  // removal.
  ASSERT_FALSE(files_in_recordings().empty());
  const Answer aborted = call("abort_recording_encoder", {{"request", {{"sessionId", id}}}});
  EXPECT_TRUE(aborted.ok) << aborted.error;
  EXPECT_TRUE(files_in_recordings().empty());
  // Four bytes are one complete stereo frame, so the refusal can only come from the ended session
  // and not from the chunk's size.
  EXPECT_EQ(append(id, std::string(4, '\0')).error, kSessionOver);
  EXPECT_EQ(call("finish_recording_encoder", {{"request", {{"sessionId", id}, {"filename", "a.webm"}}}}).error,
            kSessionOver);
  EXPECT_TRUE(call("abort_recording_encoder", {{"request", {{"sessionId", id}}}}).ok) << "a second abort is harmless";
  EXPECT_TRUE(files_in_recordings().empty());
}

TEST_F(RecordingEncoderTest, ANewSessionEndsTheOldOneWithoutAFile) {
  const std::uint64_t first = start(48000, 1, 128000);
  append_all(first, tones_pcm(48000, 1, {440}, 0.3), 48000, 1);
  const std::uint64_t second = start(48000, 1, 128000);
  // Distinct ids keep a late chunk for the old session from landing in the new one.
  EXPECT_NE(first, second);
  EXPECT_EQ(files_in_recordings().size(), 2u) << "only the new session's hidden file and its reserve";
  // One whole mono frame is sent to each session: the old id is refused and the new one still
  // accepts.
  EXPECT_EQ(append(first, std::string(2, '\0')).error, kSessionOver);
  EXPECT_TRUE(append(second, std::string(2, '\0')).ok);
}

TEST_F(RecordingEncoderTest, ASessionDroppedWithoutFinishingLeavesNoFile) {
  {
    // Uses the session class directly, without the commands, so that leaving the scope is the only
    // thing that ends it. Its destructor has to remove the temporary file.
    recorder::RecordingSession session(recorder::PcmFormat{48000, 2}, 128000);
    const std::string pcm = tones_pcm(48000, 2, {440}, 0.2);
    session.append_pcm(reinterpret_cast<const std::uint8_t*>(pcm.data()), pcm.size());
    EXPECT_TRUE(fs::exists(session.temporary_path()));
  }
  EXPECT_TRUE(files_in_recordings().empty());
}

TEST_F(RecordingEncoderTest, RequestsTheEncoderCannotTakeAreRefused) {
  const std::string prefix = "invalid args `request` for command `start_recording_encoder`: ";
  EXPECT_EQ(call("start_recording_encoder", {{"request", {{"sampleRate", 48000}, {"channelCount", 1}}}}).error,
            prefix + "missing field `bitrate`");
  EXPECT_EQ(
      call("start_recording_encoder", {{"request", {{"sampleRate", 48000}, {"channelCount", 1}, {"bitrate", 1000}}}})
          .error,
      "不支持的录音比特率：1000");
  EXPECT_EQ(
      call("start_recording_encoder", {{"request", {{"sampleRate", 48000}, {"channelCount", 3}, {"bitrate", 128000}}}})
          .error,
      "不支持的录音格式：48000 Hz, 3 ch");
  // The refusals above must come before any file is created.
  EXPECT_TRUE(files_in_recordings().empty());

  const std::uint64_t id = start(48000, 2, 128000);
  // One text for each way to be wrong: a character outside the alphabet, a length that is not a
  // multiple of four, and a JSON array written as text.
  for (const char* text : {"AAA*", "AAAAA", "[1,2,3,4]"}) {
    const Answer a = call("append_recording_pcm", {{"request", {{"sessionId", id}, {"pcm", text}}}});
    EXPECT_EQ(a.error, "录音数据不是 Base64。") << text;
  }
  EXPECT_TRUE(append(id, std::string(4, '\0')).ok) << "text that is not Base64 leaves the session going";
}

// A bad call is refused and the running recording goes on with everything it
// holds: a chunk of half a frame, a chunk beyond the size cap, a start with a
// format the encoder cannot take.
TEST_F(RecordingEncoderTest, ARefusedCallKeepsTheRunningSession) {
  const std::uint64_t id = start(48000, 2, 128000);
  const std::string first = tones_pcm(48000, 2, {440}, 0.5);
  append_all(id, first, 48000, 2);
  // A stereo frame is 4 bytes, so 6 bytes hold one and a half.
  EXPECT_EQ(append(id, std::string(6, '\0')).error, "录音数据不完整。") << "half a stereo frame";
  // 4 MiB is a whole number of frames, which leaves the size as the only reason to refuse it.
  EXPECT_EQ(append(id, std::string(4 * 1024 * 1024, '\0')).error, "录音数据块过大。");
  EXPECT_EQ(
      call("start_recording_encoder", {{"request", {{"sampleRate", 48000}, {"channelCount", 3}, {"bitrate", 128000}}}})
          .error,
      "不支持的录音格式：48000 Hz, 3 ch");
  EXPECT_EQ(
      call("start_recording_encoder", {{"request", {{"sampleRate", 1000}, {"channelCount", 1}, {"bitrate", 128000}}}})
          .error,
      "不支持的录音格式：1000 Hz, 1 ch");
  append_all(id, tones_pcm(48000, 2, {880}, 0.5), 48000, 2);
  const Answer done = call("finish_recording_encoder", {{"request", {{"sessionId", id}, {"filename", "a.webm"}}}});
  ASSERT_TRUE(done.ok) << done.error;
  const auto answer = nlohmann::json::parse(done.value_json);
  // 24000 frames before the refusals and 24000 after make exactly 1 s. Even one frame kept from a
  // refused chunk would add about 0.00002 s and fail this.
  EXPECT_NEAR(answer.at("durationSeconds").get<double>(), 1.0, 1e-9);
  const std::vector<float> samples = decode(answer.at("filePath").get<std::string>(), 2);
  // The tones meet at 0.5 s, so each window stays 0.1 s away from that edge.
  EXPECT_GT(tone_level(samples, 2, 0, 48000, 440, 0.1, 0.4), 0.3);
  EXPECT_GT(tone_level(samples, 2, 0, 48000, 880, 0.6, 0.9), 0.3);
}

}  // namespace
}  // namespace pellow
