#pragma once
#include "bridge/command_table.hpp"

namespace pellow {

// read_audio_waveform; decodes a whole file on the main thread.
void register_waveform_commands(CommandTable& table);

}  // namespace pellow
