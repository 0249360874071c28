#include "recorder/recorder_commands.hpp"

#include "bridge/command_error.hpp"
#include "bridge/record_shape.hpp"
#include "recorder/encoder_commands.hpp"

namespace pellow {
namespace {

constexpr char kUnsupportedPlatform[] = "当前平台不支持 Windows 原生系统声录制。";

const RecordShape kStopRequest{
    "StopWindowsSystemAudioRecordingRequest",
    {FieldShape{"shouldSave", FieldKind::Bool}, FieldShape{"filename", FieldKind::String, /*optional=*/true}}};

Json refuse(CommandArgs&) { throw CommandError(kUnsupportedPlatform); }

Json refuse_stop(CommandArgs& args) {
  // A request that cannot be read is answered as such, before the platform text.
  args.request(kStopRequest);
  throw CommandError(kUnsupportedPlatform);
}

}  // namespace

void register_recorder_commands(CommandTable& table) {
  table.add("start_windows_system_audio_recording", CommandThread::Main, refuse);
  table.add("pause_windows_system_audio_recording", CommandThread::Main, refuse);
  table.add("resume_windows_system_audio_recording", CommandThread::Main, refuse);
  table.add("stop_windows_system_audio_recording", CommandThread::Main, refuse_stop);
  register_recording_encoder_commands(table);
}

}  // namespace pellow
