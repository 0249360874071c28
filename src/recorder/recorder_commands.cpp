/*
 * Registers the encoder commands first, because what that call returns is passed on to the capture
 * commands.
 */
#include "recorder/recorder_commands.hpp"

#include "recorder/capture_commands.hpp"
#include "recorder/encoder_commands.hpp"

namespace pellow {

void register_recorder_commands(CommandTable& table, AudioCaptureService& capture) {
  register_capture_commands(table, capture, register_recording_encoder_commands(table));
}

}  // namespace pellow
