#pragma once
#include "bridge/command_table.hpp"

namespace pellow {

// read_audio_file_bytes and read_audio_file_base64; both run on the main thread.
void register_playback_commands(CommandTable& table);

}  // namespace pellow
