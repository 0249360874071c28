/*
 * Runs the two audio reading commands through the command table, with arguments as JSON text and
 * answers compared as JSON. One table of path cases is put through both the byte-array and the
 * base64 form, which must agree on content and on error text. The remaining tests pin the exact
 * output text, the array form of the request and the argument errors. Files are made in a
 * temporary folder per case, and coreutils supplies the expected base64.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "bridge/dispatcher.hpp"
#include "playback/audio_file_source.hpp"
#include "playback/playback_commands.hpp"
#include "test_files.hpp"

namespace pellow {
namespace {

using test::TempFolder;

// Filled once on first use and then shared, since the tests only look entries up.
const CommandTable& commands() {
  static const CommandTable table = [] {
    CommandTable t;
    register_playback_commands(t);
    return t;
  }();
  return table;
}

Answer call(const std::string& name, const Json& args) {
  const CommandTable::Entry* entry = commands().find(name);
  EXPECT_NE(entry, nullptr) << name;
  // Both reading commands are expected to be declared for the main thread; run_command is called
  // directly here.
  EXPECT_EQ(entry->thread, CommandThread::Main);
  return run_command(*entry, name, args.dump());
}

// Wraps the path in the object form of the request: {"request": {"path": ...}}.
Answer read_path(const std::string& name, const std::string& path) {
  return call(name, Json{{"request", {{"path", path}}}});
}

// Builds the expected JSON text without blanks: "ID" gives [73,68] and an empty input gives [].
// The cast keeps byte ff at 255, where a signed char would print -1.
std::string number_array(const std::string& bytes) {
  std::string out = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  return out + "]";
}

// Binding alone creates the socket file; nothing needs to listen, because the case is about the
// kind of file found at the path.
std::string bind_unix_socket(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ADD_FAILURE() << "bind " << path;
  ::close(fd);  // the socket file stays behind
  return path;
}

// Shared by the FIFO, device and socket cases, which must all be refused with the same words.
constexpr char kNotRegular[] = "audio path is not a regular file";

// One situation on disk with its expected outcome. The arrange function runs inside the test, so
// each case gets its own fresh folder.
struct ReadCase {
  const char* label;
  // Makes what is present on disk and answers the path as the page sends it.
  std::function<std::string(const TempFolder&)> arrange;
  const char* error;    // nullptr: the read succeeds
  std::string content;  // what a successful read answers
};

const std::string kClip = "ID3\x04\x00 fake frame \xff\xfb\x90\x64";

// The numbers 2 and 21 in the expected errors are Linux's ENOENT and EISDIR. Blanks to be trimmed
// include the no-break space and the ideographic space, not only ASCII ones. The NUL case passes
// an explicit length of 5, since a plain literal would end at its first character.
std::vector<ReadCase> read_cases() {
  return {
      {"regular file", [](const TempFolder& t) { return t.write("clip.mp3", kClip); }, nullptr, kClip},
      {"blanks around the path", [](const TempFolder& t) { return " \t" + t.write("clip.mp3", kClip) + "\n\u3000"; },
       nullptr, kClip},
      {"name with full-width punctuation", [](const TempFolder& t) { return t.write("疑问？.mp3", kClip); }, nullptr,
       kClip},
      {"every byte value", [](const TempFolder& t) { return t.write("bytes.bin", test::every_byte_value()); }, nullptr,
       test::every_byte_value()},
      {"empty file", [](const TempFolder& t) { return t.write("empty.mp3", ""); }, nullptr, ""},
      {"symlink to a file",
       [](const TempFolder& t) {
         std::filesystem::create_symlink(t.write("clip.mp3", kClip), t.file("link.mp3"));
         return t.file("link.mp3");
       },
       nullptr, kClip},
      {"empty path", [](const TempFolder&) { return std::string(); }, "audio path is empty", ""},
      {"blank path", [](const TempFolder&) { return std::string(" \t\u00a0\u3000\n"); }, "audio path is empty", ""},
      {"missing file", [](const TempFolder& t) { return t.file("missing.mp3"); },
       "No such file or directory (os error 2)", ""},
      {"dangling symlink",
       [](const TempFolder& t) {
         // The target is never created, so following the link must fail just like a missing file.
         std::filesystem::create_symlink(t.file("gone.mp3"), t.file("dangling.mp3"));
         return t.file("dangling.mp3");
       },
       "No such file or directory (os error 2)", ""},
      {"folder", [](const TempFolder& t) { return t.path(); }, "Is a directory (os error 21)", ""},
      {"FIFO without a writer",
       [](const TempFolder& t) {
         // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did
         // not guard against that would hang this case.
         EXPECT_EQ(::mkfifo(t.file("pipe").c_str(), 0600), 0);
         return t.file("pipe");
       },
       kNotRegular, ""},
      {"endless device", [](const TempFolder&) { return std::string("/dev/zero"); }, kNotRegular, ""},
      {"unix socket", [](const TempFolder& t) { return bind_unix_socket(t.file("sock")); }, kNotRegular, ""},
      {"file above the size cap",
       [](const TempFolder& t) {
         std::string p = t.write("huge.wav", "");
         // One byte over the limit: 536870912 + 1 = 536870913, the size quoted in the expected
         // message.
         std::filesystem::resize_file(p, kMaxAudioFileBytes + 1);  // sparse: costs no disk
         return p;
       },
       "audio file is too large (536870913 bytes; the limit is 536870912 bytes)", ""},
      {"NUL inside the path", [](const TempFolder& t) { return t.write("clip.mp3", kClip) + std::string("\0.txt", 5); },
       "file name contained an unexpected NUL byte", ""},
  };
}

TEST(ReadAudioFileCommands, AnswerEachCaseInBothForms) {
  for (const ReadCase& c : read_cases()) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    const std::string path = c.arrange(folder);

    // Both commands read the same path, so a difference between them shows up within one case.
    Answer bytes = read_path("read_audio_file_bytes", path);
    Answer base64 = read_path("read_audio_file_base64", path);
    if (c.error) {
      EXPECT_FALSE(bytes.ok);
      EXPECT_EQ(bytes.error, c.error);
      EXPECT_FALSE(base64.ok);
      EXPECT_EQ(base64.error, c.error);
      // A refused read has no content to compare.
      continue;
    }
    ASSERT_TRUE(bytes.ok) << bytes.error;
    EXPECT_EQ(bytes.value_json, number_array(c.content));
    ASSERT_TRUE(base64.ok) << base64.error;
    // The expected content goes into a file of its own, because the arranged path may carry blanks
    // around it that the base64 tool would not trim.
    const std::string reference = folder.write("reference.bin", c.content);
    // Compared as parsed JSON, so spacing and escapes do not matter here; the next test pins the
    // raw text.
    EXPECT_EQ(Json::parse(base64.value_json), (Json{{"base64", test::coreutils_base64(reference)}}));
  }
}

// Compares the raw answer, so an escaped slash or an added blank would fail here although it
// parses to the same value.
TEST(ReadAudioFileCommands, EveryByteValueMatchesCoreutilsExactly) {
  TempFolder folder;
  const std::string path = folder.write("bytes.bin", test::every_byte_value());
  Answer base64 = read_path("read_audio_file_base64", path);
  ASSERT_TRUE(base64.ok) << base64.error;
  EXPECT_EQ(base64.value_json, "{\"base64\":\"" + test::coreutils_base64(path) + "\"}");
}

// The request may also be an array holding its fields by position, here just the path.
TEST(ReadAudioFileCommands, RequestInArrayFormReadsThePath) {
  TempFolder folder;
  const std::string path = folder.write("clip.mp3", kClip);
  Answer bytes = call("read_audio_file_bytes", Json{{"request", Json::array({path})}});
  ASSERT_TRUE(bytes.ok) << bytes.error;
  EXPECT_EQ(bytes.value_json, number_array(kClip));
}

TEST(ReadAudioFileCommands, MalformedRequestIsAnArgumentError) {
  struct Case {
    Json args;
    const char* detail;
  };
  // Covers too many elements, too few, a wrong type for path and a request that is absent
  // altogether.
  const Case cases[] = {
      {Json{{"request", Json::array({"/a", "/b"})}}, "invalid length 2, expected fewer elements in array"},
      {Json{{"request", Json::array()}}, "invalid length 0, expected struct ReadAudioFileRequest with 1 element"},
      {Json{{"request", {{"path", 5}}}}, "invalid type: integer `5`, expected a string"},
      {Json::object(), "command read_audio_file_base64 missing required key request"},
  };
  for (const Case& c : cases) {
    Answer a = call("read_audio_file_base64", c.args);
    EXPECT_FALSE(a.ok);
    // Each detail follows the same prefix, which names the argument and the command.
    EXPECT_EQ(a.error, std::string("invalid args `request` for command `read_audio_file_base64`: ") + c.detail);
  }
}

}  // namespace
}  // namespace pellow
