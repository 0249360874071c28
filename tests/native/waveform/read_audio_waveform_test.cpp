/*
 * Runs the read_audio_waveform command from argument text to answer text, and checks durations,
 * peaks and error messages. Sources are made by sox, lame, ffmpeg and convert, or written byte by
 * byte, in one temporary folder that the Fixtures object owns for the whole process. Requests go
 * through waveform_of() or call(), and parse() turns a successful answer into numbers. Tests share
 * that folder, so a new file needs a name of its own unless it may replace another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "audio_fixtures.hpp"
#include "bridge/dispatcher.hpp"
#include "waveform/waveform_commands.hpp"

namespace pellow {
namespace {

using test::run_tool;
using test::TempFolder;

// The table is filled on the first call and then shared, so the commands are registered once
// however many tests ask for it.
const CommandTable& commands() {
  static const CommandTable table = [] {
    CommandTable t;
    register_waveform_commands(t);
    return t;
  }();
  return table;
}

// Takes the arguments as a Json value and hands them on as text. Requests that a Json value cannot
// express, such as one with a repeated key, have to go to run_command directly. The thread check
// pins the command to the Task kind.
Answer call(const Json& args) {
  const CommandTable::Entry* entry = commands().find("read_audio_waveform");
  EXPECT_NE(entry, nullptr);
  EXPECT_EQ(entry->thread, CommandThread::Task);
  return run_command(*entry, "read_audio_waveform", args.dump());
}

// A null count leaves the key out of the request altogether. To send an explicit null, build the
// request by hand and use call().
Answer waveform_of(const std::string& path, Json bucket_count = nullptr) {
  Json request{{"path", path}};
  if (!bucket_count.is_null()) request["bucketCount"] = bucket_count;
  return call(Json{{"request", request}});
}

struct Result {
  double duration;
  std::vector<double> peaks;
};

// A failed answer reports its error text here. at() throws when a key is missing, so an incomplete
// answer cannot pass as a zero duration or an empty list.
Result parse(const Answer& answer) {
  EXPECT_TRUE(answer.ok) << answer.error;
  const Json v = Json::parse(answer.value_json);
  return {v.at("duration").get<double>(), v.at("peaks").get<std::vector<double>>()};
}

// Files made once for the whole suite by the tools a user's files come from.
class Fixtures {
 public:
  // Built on first use, so the tools do not run until a test needs a file. The object then lives
  // until the process exits, and references to it may be kept.
  static Fixtures& get() {
    static Fixtures f;
    return f;
  }
  // Must stay declared before the paths and be ready before the constructor body runs, which
  // already makes files in it.
  TempFolder folder;
  std::string stereo_wav, mono_wav, silence_wav, opposite_wav;

 private:
  Fixtures() {
    stereo_wav = test::sox_tone(folder, "tone-stereo.wav", 2.0, 44100, 2);
    mono_wav = test::sox_tone(folder, "tone-mono.wav", 1.5, 44100, 1);
    silence_wav = folder.file("silence.wav");
    // -D turns dithering off, which would otherwise put faint noise into the silence. 1.25 s at 16
    // kHz is exactly 20000 frames.
    run_tool("sox -D -n -r 16000 -c 1 -b 16 '" + silence_wav + "' trim 0 1.25");
    opposite_wav = folder.file("opposite.wav");
    // remix copies the one channel to both sides and inverts the second, so each frame holds a
    // value and its negative and a signed mean would be zero.
    run_tool("sox -D -n -r 8000 -c 2 -b 16 '" + opposite_wav + "' synth 0.5 sine 200 remix 1 1i");
  }
};

// ffmpeg picks the container from the extension of `name`, and with empty `tool_args` the codec as
// well. -y lets it replace an existing file instead of stopping to ask.
std::string encoded(const std::string& source, const std::string& name, const std::string& tool_args) {
  const std::string out = Fixtures::get().folder.file(name);
  run_tool("ffmpeg -v error -y -i '" + source + "' " + tool_args + " '" + out + "'");
  return out;
}

struct FormatCase {
  const char* label;
  // Makes the file and returns its path; it runs when the test loop reaches the case, not when the
  // table is built.
  std::function<std::string()> make;
  double duration;   // seconds the decoded audio should last
  double tolerance;  // what the format's framing may add
};

// The lambdas are called after this function has returned. That works because what they capture
// refers to the shared Fixtures object and not to a local one; capturing a true local by reference
// here would leave it dangling.
std::vector<FormatCase> format_cases() {
  auto& f = Fixtures::get();
  return {
      {"wav stereo", [&] { return f.stereo_wav; }, 2.0, 1e-9},
      {"wav mono", [&] { return f.mono_wav; }, 1.5, 1e-9},
      // lame's own header declares delay and padding; gapless decoding removes both.
      {"mp3 stereo (lame)",
       [&] {
         const std::string out = f.folder.file("stereo.mp3");
         run_tool("lame --quiet '" + f.stereo_wav + "' '" + out + "'");
         return out;
       },
       2.0, 1e-3},
      {"mp3 mono (lame)",
       [&] {
         const std::string out = f.folder.file("mono.mp3");
         run_tool("lame --quiet '" + f.mono_wav + "' '" + out + "'");
         return out;
       },
       1.5, 1e-3},
      {"m4a aac", [&] { return encoded(f.stereo_wav, "tone.m4a", "-c:a aac -b:a 128k"); }, 2.0, 0.05},
      {"adts aac", [&] { return encoded(f.stereo_wav, "tone.aac", "-c:a aac -b:a 128k"); }, 2.0, 0.05},
      {"ogg vorbis", [&] { return encoded(f.mono_wav, "tone.ogg", "-c:a libvorbis"); }, 1.5, 1e-3},
      {"wav 8-bit", [&] { return encoded(f.mono_wav, "u8.wav", "-c:a pcm_u8"); }, 1.5, 1e-9},
      {"wav 24-bit", [&] { return encoded(f.stereo_wav, "s24.wav", "-c:a pcm_s24le"); }, 2.0, 1e-9},
      {"wav float", [&] { return encoded(f.stereo_wav, "f32.wav", "-c:a pcm_f32le"); }, 2.0, 1e-9},
      {"matroska vorbis", [&] { return encoded(f.stereo_wav, "tone.mka", "-c:a libvorbis"); }, 2.0, 0.02},
      // Two chained Ogg streams, mono then stereo: the layout changes midway.
      {"chained ogg",
       [&] {
         const std::string mono = encoded(f.mono_wav, "part-mono.ogg", "-c:a libvorbis");
         const std::string stereo = encoded(f.stereo_wav, "part-stereo.ogg", "-c:a libvorbis");
         // The two files are joined byte for byte, so 1.5 s of mono followed by 2.0 s of stereo
         // should last 3.5 s.
         return f.folder.write("chained.ogg", test::read_bytes(mono) + test::read_bytes(stereo));
       },
       3.5, 0.01},
      // A picture track ahead of the sound: the audio track is the one decoded.
      {"matroska with a video track first",
       [&] {
         const std::string out = f.folder.file("video-first.mkv");
         // The order of the -map options sets the order of the tracks: picture first, sound
         // second. FLAC is lossless, hence the tight tolerance.
         run_tool("ffmpeg -v error -y -f lavfi -i color=red:s=16x16:d=2:r=5 -i '" + f.stereo_wav +
                  "' -map 0:v -map 1:a -c:v ffv1 -c:a flac '" + out + "'");
         return out;
       },
       2.0, 1e-9},
      {"flac", [&] { return encoded(f.stereo_wav, "tone.flac", ""); }, 2.0, 1e-9},
      {"aiff", [&] { return encoded(f.mono_wav, "tone.aiff", ""); }, 1.5, 1e-9},
      {"caf alac", [&] { return encoded(f.stereo_wav, "tone.caf", "-c:a alac"); }, 2.0, 1e-9},
      // Block-aligned, with no note of the padding in its last block.
      {"wav adpcm", [&] { return encoded(f.mono_wav, "adpcm.wav", "-c:a adpcm_ima_wav"); }, 1.5, 0.1},
      {"mp3 at 22.05 kHz",
       [&] {
         // 22.05 kHz is an MPEG-2 rate, whose Layer III frames hold 576 samples rather than the
         // 1152 of MPEG-1.
         const std::string wav = test::sox_tone(f.folder, "tone-22k.wav", 1.5, 22050, 1);
         const std::string out = f.folder.file("tone-22k.mp3");
         run_tool("lame --quiet '" + wav + "' '" + out + "'");
         return out;
       },
       1.5, 0.1},
      // One infinite sample is silence, not the loudest bucket of the file.
      {"wav float with +Inf", [&] { return test::float_wav_with_sample(f.folder, "plus-inf.wav", INFINITY); }, 1.5,
       1e-9},
      {"wav float with -Inf", [&] { return test::float_wav_with_sample(f.folder, "minus-inf.wav", -INFINITY); }, 1.5,
       1e-9},
      {"wav float with NaN", [&] { return test::float_wav_with_sample(f.folder, "nan.wav", NAN); }, 1.5, 1e-9},
      {"mp3 without extension",
       [&] {
         // The name ends in .bin, so the format has to be recognised from the content.
         const std::string out = f.folder.file("stereo-mp3-named.bin");
         run_tool("lame --quiet '" + f.stereo_wav + "' '" + out + "'");
         return out;
       },
       2.0, 1e-3},
  };
}

TEST(ReadAudioWaveform, DecodesEveryContainerTheBoardImports) {
  for (const auto& c : format_cases()) {
    SCOPED_TRACE(c.label);
    // No count is sent, so the default of 640 buckets applies to each format.
    const Result r = parse(waveform_of(c.make()));
    EXPECT_NEAR(r.duration, c.duration, c.tolerance);
    ASSERT_EQ(r.peaks.size(), 640u);
    // A steady tone: full scale everywhere except where encoders fade its edges.
    const auto loud = std::count_if(r.peaks.begin(), r.peaks.end(), [](double p) { return p > 0.9; });
    // At most 39 of the 640 buckets may be quieter. In the 12000-frame float files a bucket spans
    // 18.75 frames, a little over one period of 440 Hz at 8 kHz, so each one meets a crest of the
    // tone.
    EXPECT_GT(loud, 600) << c.label;
    for (double p : r.peaks) {
      // 0.04 as a float is slightly below 0.04 as a double. The comparison holds because the
      // answer spells the floor as 0.04 and parsing that text gives the double.
      EXPECT_GE(p, 0.04);
      EXPECT_LE(p, 1.0);
    }
  }
}

// Computed by an independent double-precision script from the same samples.
const std::vector<double> kGolden1000Frames96Buckets = {
    0.040000, 0.046481, 0.069985, 0.103909, 0.133502, 0.153067, 0.173854, 0.209287, 0.252586, 0.280301, 0.290051,
    0.308354, 0.356523, 0.408744, 0.430576, 0.431082, 0.453473, 0.511767, 0.560415, 0.568902, 0.561071, 0.579070,
    0.578386, 0.506504, 0.343006, 0.204144, 0.126619, 0.117172, 0.126638, 0.146200, 0.178893, 0.222677, 0.254844,
    0.269327, 0.287061, 0.330238, 0.380045, 0.401912, 0.401492, 0.417379, 0.474258, 0.528307, 0.543874, 0.543122,
    0.573143, 0.625182, 0.613815, 0.498776, 0.320980, 0.185799, 0.119498, 0.107968, 0.119524, 0.148325, 0.188636,
    0.222531, 0.240501, 0.259386, 0.298446, 0.347408, 0.372232, 0.373297, 0.385628, 0.436826, 0.492413, 0.512057,
    0.509989, 0.534887, 0.591904, 0.613723, 0.536883, 0.384768, 0.227965, 0.130687, 0.091626, 0.093980, 0.119465,
    0.159248, 0.194108, 0.214152, 0.231201, 0.265403, 0.311466, 0.341261, 0.348665, 0.363765, 0.412781, 0.467818,
    0.487478, 0.481038, 0.498257, 0.561404, 0.613292, 0.605651, 0.556625, 0.508335};

// 40 frames in 96 buckets: each frame fills two or three neighbouring buckets.
const std::vector<double> kGolden40Frames96Buckets = {
    0.040000, 0.040000, 0.040000, 0.040000, 0.046483, 0.061981, 0.075097, 0.087663, 0.101532, 0.115450, 0.130187,
    0.142804, 0.154305, 0.163555, 0.172216, 0.181380, 0.190093, 0.198358, 0.205052, 0.211169, 0.217559, 0.223710,
    0.229893, 0.234855, 0.239049, 0.241988, 0.244312, 0.246269, 0.247794, 0.248887, 0.249250, 0.248997, 0.247925,
    0.246231, 0.243679, 0.240795, 0.237528, 0.234098, 0.230090, 0.224876, 0.219212, 0.213098, 0.207123, 0.200560,
    0.192182, 0.182832, 0.171725, 0.161075, 0.150328, 0.140450, 0.130021, 0.117573, 0.104710, 0.091411, 0.079066,
    0.066079, 0.050965, 0.040000, 0.040000, 0.040000, 0.040000, 0.041272, 0.056176, 0.075477, 0.095505, 0.116086,
    0.134799, 0.154084, 0.177237, 0.202064, 0.230377, 0.256504, 0.282026, 0.304633, 0.327828, 0.354827, 0.382275,
    0.410173, 0.435335, 0.461075, 0.491708, 0.524302, 0.561169, 0.594952, 0.627780, 0.656698, 0.686231, 0.720436,
    0.755073, 0.790142, 0.821636, 0.853745, 0.890591, 0.926559, 0.955370, 0.973471};

// Compares whole peak series with fixed numbers, so a change in mixing, bucketing, smoothing or
// scaling shows up here. The WAV and the FLAC share one table because both are lossless copies of
// the same samples.
TEST(ReadAudioWaveform, GoldenPeaksOfLosslessFiles) {
  struct Golden {
    const char* name;
    int frames;
    const std::vector<double>& peaks;
  };
  const Golden goldens[] = {
      {"golden.wav", 1000, kGolden1000Frames96Buckets},
      {"golden.flac", 1000, kGolden1000Frames96Buckets},
      {"short.wav", 40, kGolden40Frames96Buckets},
  };
  for (const auto& g : goldens) {
    SCOPED_TRACE(g.name);
    const Result r = parse(waveform_of(test::sox_golden(Fixtures::get().folder, g.name, g.frames), 96));
    // The duration is frames over rate: 1000 / 8000 = 0.125 s and 40 / 8000 = 0.005 s.
    EXPECT_DOUBLE_EQ(r.duration, g.frames / 8000.0);
    ASSERT_EQ(r.peaks.size(), g.peaks.size());
    // The tables are rounded to six decimals, an error of up to 5e-7; the rest of the margin is
    // for single-precision arithmetic.
    for (std::size_t i = 0; i < g.peaks.size(); ++i) EXPECT_NEAR(r.peaks[i], g.peaks[i], 2e-6) << "bucket " << i;
  }
}

TEST(ReadAudioWaveform, SilenceAnswersTheFloorAndItsRealDuration) {
  const Result r = parse(waveform_of(Fixtures::get().silence_wav));
  EXPECT_DOUBLE_EQ(r.duration, 1.25);
  // Exact equality works for the same reason as the floor check above: the text 0.04 parses to
  // this very double.
  EXPECT_EQ(r.peaks, std::vector<double>(640, 0.04));
}

TEST(ReadAudioWaveform, OppositeChannelsAreNotSilence) {
  const Result r = parse(waveform_of(Fixtures::get().opposite_wav, 96));
  // If the channels cancelled out, every peak would sit at the floor of 0.04.
  EXPECT_GT(*std::max_element(r.peaks.begin(), r.peaks.end()), 0.9);
}

TEST(ReadAudioWaveform, PeaksAreWrittenAsSinglePrecisionNumbers) {
  // Looks at the raw text, because parsed numbers would hide how they were spelt. rfind with
  // position 0 can match only at the start, which makes it a prefix test.
  const Answer a = waveform_of(Fixtures::get().silence_wav, 96);
  ASSERT_TRUE(a.ok) << a.error;
  // duration first, and 0.04 as a float writes it, not its double expansion.
  EXPECT_EQ(a.value_json.rfind("{\"duration\":1.25,\"peaks\":[0.04,0.04,", 0), 0u) << a.value_json.substr(0, 80);
}

TEST(ReadAudioWaveform, BucketCountIsDefaultedAndClamped) {
  const std::string path = Fixtures::get().mono_wav;
  // Counts are held between 96 and 2048, and 0 is raised to 96 rather than read as "use the
  // default". The last count, 2^63, does not fit a signed 64-bit integer, so it must be read as
  // unsigned to end up at 2048. The null row sends no count at all.
  const std::pair<Json, std::size_t> cases[] = {
      {nullptr, 640}, {0, 96},      {50, 96},
      {96, 96},       {97, 97},     {640, 640},
      {2048, 2048},   {5000, 2048}, {Json(std::uint64_t{1} << 63), 2048},
  };
  for (const auto& [requested, expected] : cases) {
    EXPECT_EQ(parse(waveform_of(path, requested)).peaks.size(), expected) << requested.dump();
  }
  // A null count is the same as none.
  EXPECT_EQ(parse(call(Json{{"request", {{"path", path}, {"bucketCount", nullptr}}}})).peaks.size(), 640u);
}

TEST(ReadAudioWaveform, RequestInArrayFormNeedsBothFields) {
  const std::string path = Fixtures::get().mono_wav;
  // In array form the fields go by position, path then count. A null count still gives the
  // default, but unlike in object form it cannot be left out.
  EXPECT_EQ(parse(call(Json{{"request", Json::array({path, nullptr})}})).peaks.size(), 640u);
  EXPECT_EQ(parse(call(Json{{"request", Json::array({path, 100})}})).peaks.size(), 100u);
  const Answer only_path = call(Json{{"request", Json::array({path})}});
  EXPECT_EQ(only_path.error,
            "invalid args `request` for command `read_audio_waveform`: invalid length 1, expected struct "
            "ReadAudioWaveformRequest with 2 elements");
}

TEST(ReadAudioWaveform, MalformedRequestsAreArgumentErrors) {
  const std::string prefix = "invalid args `request` for command `read_audio_waveform`: ";
  // Written as raw text because a Json object cannot hold `path` twice. The messages are compared
  // in full, so a change of wording counts as a failure. The paths play no part: each request is
  // refused over its arguments.
  const std::pair<std::string, std::string> cases[] = {
      {R"({})",
       "invalid args `request` for command `read_audio_waveform`: command read_audio_waveform missing "
       "required key request"},
      {R"({"request":{"bucketCount":100}})", prefix + "missing field `path`"},
      {R"({"request":{"path":7}})", prefix + "invalid type: integer `7`, expected a string"},
      {R"({"request":{"path":"/a","bucketCount":-1}})", prefix + "invalid value: integer `-1`, expected u64"},
      {R"({"request":{"path":"/a","bucketCount":1.5}})", prefix + "invalid type: floating point `1.5`, expected u64"},
      {R"({"request":{"path":"/a","path":"/b"}})", prefix + "duplicate field `path`"},
      {R"({"request":"/a"})", prefix + "invalid type: string \"/a\", expected struct ReadAudioWaveformRequest"},
      {R"({"request":["/a",1,2]})", prefix + "invalid length 3, expected fewer elements in array"},
  };
  const CommandTable::Entry* entry = commands().find("read_audio_waveform");
  for (const auto& [args, error] : cases) {
    const Answer a = run_command(*entry, "read_audio_waveform", args);
    EXPECT_FALSE(a.ok) << args;
    EXPECT_EQ(a.error, error) << args;
  }
  // A count written with an exponent is a float to the reader: refused as well.
  EXPECT_FALSE(run_command(*entry, "read_audio_waveform", R"({"request":{"path":"/a","bucketCount":1e3}})").ok);
}

TEST(ReadAudioWaveform, PathIsTrimmedBeforeUse) {
  // U+3000 is the ideographic space, three bytes in UTF-8, so trimming byte by byte with ASCII
  // rules would leave it in place.
  const Result r = parse(waveform_of(" \t" + Fixtures::get().mono_wav + "\n\u3000"));
  EXPECT_NEAR(r.duration, 1.5, 1e-9);
  // Each of these trims down to nothing, which gets a message of its own instead of a failed open.
  for (const char* blank : {"", "   ", "\t\n", "\u3000"}) {
    EXPECT_EQ(waveform_of(blank).error, "audio path is empty") << blank;
  }
}

TEST(ReadAudioWaveform, CutShortFilesAnswerWhatTheyHold) {
  auto& f = Fixtures::get();
  const std::string mp3 = f.folder.file("cut-source.mp3");
  run_tool("lame --quiet '" + f.stereo_wav + "' '" + mp3 + "'");
  struct Cut {
    const char* name;
    std::string source;
    std::size_t keep;
    double at_most;
  };
  // `keep` counts bytes. For the WAV that is a 44-byte header plus 22050 stereo frames of 4 bytes,
  // 0.5 s at 44.1 kHz, while its header still declares 2 s. For the MP3, 16000 bytes are one
  // second at 128 kbit/s, so the loose bound only has to rule out the full 2 s.
  const Cut cuts[] = {
      {"cut.mp3", mp3, 16000, 1.9},
      {"cut.wav", f.stereo_wav, 44 + 4 * 22050, 0.5 + 1e-9},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.name);
    const Result r = parse(waveform_of(f.folder.write(c.name, test::read_bytes(c.source).substr(0, c.keep))));
    EXPECT_GT(r.duration, 0.3);
    EXPECT_LE(r.duration, c.at_most);
    EXPECT_EQ(r.peaks.size(), 640u);
  }
}

TEST(ReadAudioWaveform, UnreadableFilesAnswerTheirErrorText) {
  auto& f = Fixtures::get();
  const std::string fifo = f.folder.file("pipe.mp3");
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string png = f.folder.file("picture.png");
  run_tool("convert -size 8x8 xc:red '" + png + "'");
  // Formats that name other files or addresses are never opened.
  const std::string playlist = f.folder.write(
      "list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nhttp://127.0.0.1:9/a.mp3\n#EXT-X-ENDLIST\n");
  // The list names a real, playable file: if it were followed, the command would succeed and the
  // case would fail.
  const std::string concat = f.folder.write("list.ffconcat", "ffconcat version 1.0\nfile " + f.stereo_wav + "\n");

  const std::string video_only = f.folder.file("video-only.mkv");
  run_tool("ffmpeg -v error -y -f lavfi -i color=red:s=16x16:d=1:r=5 -c:v ffv1 '" + video_only + "'");
  // A WAV whose format tag names no codec anyone knows.
  std::string unknown_codec = test::read_bytes(f.mono_wav);
  // Bytes 20 and 21 hold the format tag, after the 12-byte RIFF header and the 8-byte head of the
  // fmt chunk. The rest stays valid, so the file still probes as audio and the failure comes from
  // creating the decoder.
  unknown_codec[20] = '\x77';
  unknown_codec[21] = '\x77';

  // The start of each message tells which step gave up: opening, probing, finding a track or
  // creating the decoder. The text file is not recognised at all, while the picture and the lists
  // are turned down as unsupported. Error numbers 2 and 21 are ENOENT and EISDIR on Linux.
  const std::pair<std::string, std::string> cases[] = {
      {video_only, "no audio track found in file"},
      {f.folder.write("unknown-codec.wav", unknown_codec), "failed to create audio decoder: unsupported codec"},
      {f.folder.file("missing.mp3"), "failed to open audio file: No such file or directory (os error 2)"},
      {f.folder.path(), "failed to open audio file: Is a directory (os error 21)"},
      {fifo, "failed to open audio file: not a regular file"},
      {f.folder.write("empty.mp3", ""), "failed to probe audio format: the file is empty"},
      {f.folder.write("notes.txt", "just some words, no sound at all\n"),
       "failed to probe audio format: Invalid data found when processing input"},
      {png, "failed to probe audio format: unsupported format"},
      {playlist, "failed to probe audio format: unsupported format"},
      {concat, "failed to probe audio format: unsupported format"},
  };
  for (const auto& [path, error] : cases) EXPECT_EQ(waveform_of(path).error, error) << path;
}

TEST(ReadAudioWaveform, GarbageNamedLikeAudioFailsWithoutCrashing) {
  auto& f = Fixtures::get();
  std::string noise;
  // Takes the top byte of a wrapping 32-bit product, so the noise is the same on every run: i = 1
  // gives 0x9e. The multiplication is unsigned, which makes the wrap well defined.
  for (int i = 0; i < 40000; ++i) noise += static_cast<char>((i * 2654435761u) >> 24);
  for (const char* name : {"noise.mp3", "noise.wav", "noise.m4a", "noise.ogg", "noise.flac"}) {
    const Answer a = waveform_of(f.folder.write(name, noise));
    // Only failure and a non-empty message are required, since the wording may depend on how far
    // each format gets.
    EXPECT_FALSE(a.ok) << name;
    EXPECT_FALSE(a.error.empty()) << name;
  }
}

TEST(ReadAudioWaveform, OnlyCorruptPacketsMeansNoSampleRate) {
  // Keep every ADTS frame header and blank its payload: the container reads,
  // every packet is refused by the decoder.
  const std::string adts = encoded(Fixtures::get().stereo_wav, "for-corruption.aac", "-c:a aac");
  std::string bytes = test::read_bytes(adts);
  // Walks from frame to frame by the length in each header, and stops when fewer than 7 bytes, the
  // size of a header without checksum, are left.
  for (std::size_t at = 0; at + 7 <= bytes.size();) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    // The mask covers the last four sync bits and the two layer bits, which are zero in ADTS; it
    // leaves out the version and checksum bits, as both values of those are valid.
    ASSERT_TRUE(b(0) == 0xff && (b(1) & 0xf6) == 0xf0) << "ADTS sync at " << at;
    // The 13-bit length is spread over three bytes and counts the header too. Bytes 0x80, 0x2e,
    // 0x60 give 0 + 368 + 3 = 371.
    const std::size_t length = ((b(3) & 3u) << 11) | (b(4) << 3) | (b(5) >> 5);
    // A shorter length would put the start of the fill past its end, and a zero would keep the
    // loop in place for ever.
    ASSERT_GE(length, 7u);
    // min() keeps the fill inside the string when the last frame claims more bytes than are left.
    std::fill(bytes.begin() + at + 7, bytes.begin() + std::min(bytes.size(), at + length), '\xff');
    at += length;
  }
  // The headers still declare a sample rate, so this error shows that the rate has to come from
  // audio that was really decoded.
  EXPECT_EQ(waveform_of(Fixtures::get().folder.write("corrupt.aac", bytes)).error,
            "unable to determine audio sample rate");
}

}  // namespace
}  // namespace pellow
