#pragma once
#include "bridge/command_table.hpp"
#include "platform/audio_capture.hpp"

namespace pellow {

// The recorder's commands: recording through the sound server (the
// microphone, and the system sound through the four system-sound commands)
// and the encoder commands of the page's own PCM capture.
void register_recorder_commands(CommandTable& table, AudioCaptureService& capture);

}  // namespace pellow
