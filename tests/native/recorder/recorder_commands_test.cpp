#include "recorder/recorder_commands.hpp"

#include <gtest/gtest.h>

#include "bridge/dispatcher.hpp"

namespace pellow {
namespace {

constexpr char kUnsupported[] = "当前平台不支持 Windows 原生系统声录制。";

Answer call(const std::string& name, const std::string& args) {
  static const CommandTable table = [] {
    CommandTable t;
    register_recorder_commands(t);
    return t;
  }();
  const CommandTable::Entry* entry = table.find(name);
  EXPECT_NE(entry, nullptr) << name;
  EXPECT_EQ(entry->thread, CommandThread::Main) << name;
  return run_command(*entry, name, args);
}

TEST(RecorderCommands, EveryCommandRefusesWithThePlatformText) {
  const std::pair<const char*, const char*> calls[] = {
      {"start_windows_system_audio_recording", "{}"},
      {"pause_windows_system_audio_recording", "{}"},
      {"resume_windows_system_audio_recording", "{}"},
      // Arguments the first three do not take are ignored.
      {"start_windows_system_audio_recording", R"({"request":{"shouldSave":true},"x":1})"},
      {"stop_windows_system_audio_recording", R"({"request":{"shouldSave":false}})"},
      {"stop_windows_system_audio_recording", R"({"request":{"shouldSave":true,"filename":"录音 1.wav"}})"},
      {"stop_windows_system_audio_recording", R"({"request":{"shouldSave":false,"filename":null,"extra":2}})"},
      {"stop_windows_system_audio_recording", R"({"request":[true,"a.wav"]})"},
      {"stop_windows_system_audio_recording", R"({"request":[false,null]})"},
  };
  for (const auto& [name, args] : calls) {
    const Answer a = call(name, args);
    EXPECT_FALSE(a.ok) << name << " " << args;
    EXPECT_EQ(a.error, kUnsupported) << name << " " << args;
  }
}

TEST(RecorderCommands, StopWithAnUnreadableRequestAnswersTheArgumentError) {
  const std::string prefix = "invalid args `request` for command `stop_windows_system_audio_recording`: ";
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
