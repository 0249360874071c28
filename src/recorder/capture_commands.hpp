#pragma once
#include <memory>

#include "bridge/command_table.hpp"
#include "platform/audio_capture.hpp"
#include "recorder/encoder_commands.hpp"

namespace pellow {

// Recording through the sound server: listing what can be recorded, and one
// capture recording at a time started, paused, resumed, watched (count,
// levels, why it stopped by itself) and stopped. The four system-sound
// commands drive the same recording with the system sound as source. At the
// page's (re)start, `recover_capture_recordings` keeps whatever its earlier
// page or an earlier run of the application left cut off.
void register_capture_commands(CommandTable& table, AudioCaptureService& service,
                               std::shared_ptr<EncoderSessions> encoder_sessions);

}  // namespace pellow
