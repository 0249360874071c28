/*
 * Runs the recorder commands by name with raw JSON arguments, against a capture that has no sound
 * server, and compares the answers as exact text. Both tests go through one helper that looks the
 * command up in a table and runs it, reading either the error or the JSON value of the answer.
 * Together they show that stop reads its request before it looks for a recording: a readable
 * request gets the no-recording message, an unreadable one the argument error.
 */
#include "recorder/recorder_commands.hpp"

#include <gtest/gtest.h>

#include "bridge/dispatcher.hpp"
#include "unavailable_capture.hpp"

namespace pellow {
namespace {

// Says that the system sound service is not connected and recording is unavailable for now.
constexpr char kNoServer[] = "未连接到系统声音服务，暂时无法录音。";
// Says that no recording is in progress.
constexpr char kNoRecording[] = "当前没有正在进行的录音。";

// The capture and the table are built on the first call and shared by later ones. The capture is
// declared first because registration takes it, and so it is also destroyed after the table.
Answer call(const std::string& name, const std::string& args) {
  static test::UnavailableCapture capture;
  static const CommandTable table = [] {
    CommandTable t;
    register_recorder_commands(t, capture);
    return t;
  }();
  const CommandTable::Entry* entry = table.find(name);
  EXPECT_NE(entry, nullptr) << name;
  return run_command(*entry, name, args);
}

// Without a sound server nothing starts, in Chinese words; the other commands
// find no recording to act on.
TEST(RecorderCommands, WithoutASoundServerTheCommandsAnswerInWords) {
  const std::pair<const char*, const char*> calls[] = {
      {"start_windows_system_audio_recording", "{}"},
      // Arguments the start does not take are ignored.
      {"start_windows_system_audio_recording", R"({"request":{"shouldSave":true},"x":1})"},
      {"start_capture_recording", R"({"request":{"source":"mic"}})"},
  };
  for (const auto& [name, args] : calls) EXPECT_EQ(call(name, args).error, kNoServer) << name << " " << args;
  // The stop requests here are all readable: as an object, filename may be absent or null and
  // unknown keys are ignored; as an array, the two values go by position.
  const std::pair<const char*, const char*> idle[] = {
      {"pause_windows_system_audio_recording", "{}"},
      {"resume_windows_system_audio_recording", "{}"},
      {"stop_windows_system_audio_recording", R"({"request":{"shouldSave":false}})"},
      {"stop_windows_system_audio_recording", R"({"request":{"shouldSave":true,"filename":"录音 1.webm"}})"},
      {"stop_windows_system_audio_recording", R"({"request":{"shouldSave":false,"filename":null,"extra":2}})"},
      {"stop_windows_system_audio_recording", R"({"request":[true,"a.webm"]})"},
      {"stop_windows_system_audio_recording", R"({"request":[false,null]})"},
  };
  for (const auto& [name, args] : idle) EXPECT_EQ(call(name, args).error, kNoRecording) << name << " " << args;
  // Asking for the status or the sources is no error without a server; both answer with a value.
  EXPECT_EQ(call("get_capture_recording_status", "{}").value_json, R"({"recording":false})");
  EXPECT_EQ(call("list_capture_sources", "{}").value_json, R"({"available":false,"hasOutput":false,"inputs":[]})");
}

TEST(RecorderCommands, StopWithAnUnreadableRequestAnswersTheArgumentError) {
  const std::string prefix = "invalid args `request` for command `stop_windows_system_audio_recording`: ";
  // An array must hold exactly two elements, so [true] fails although an object with shouldSave
  // alone is accepted. A JSON null is reported as a "unit value".
  const std::pair<const char*, std::string> cases[] = {
      {"{}", prefix + "command stop_windows_system_audio_recording missing required key request"},
      {R"({"request":{}})", prefix + "missing field `shouldSave`"},
      {R"({"request":{"shouldSave":1}})", prefix + "invalid type: integer `1`, expected a boolean"},
      {R"({"request":{"shouldSave":true,"filename":5}})", prefix + "invalid type: integer `5`, expected a string"},
      {R"({"request":{"shouldSave":true,"shouldSave":false}})", prefix + "duplicate field `shouldSave`"},
      {R"({"request":[true]})",
       prefix + "invalid length 1, expected struct StopWindowsSystemAudioRecordingRequest with 2 elements"},
      {R"({"request":[true,null,3]})", prefix + "invalid length 3, expected fewer elements in array"},
      {R"({"request":null})",
       prefix + "invalid type: unit value, expected struct StopWindowsSystemAudioRecordingRequest"},
  };
  for (const auto& [args, error] : cases)
    EXPECT_EQ(call("stop_windows_system_audio_recording", args).error, error) << args;
}

}  // namespace
}  // namespace pellow
