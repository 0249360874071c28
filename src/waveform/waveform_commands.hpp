#pragma once
#include "bridge/command_table.hpp"

namespace pellow {

// read_audio_waveform; decodes a whole file on a worker thread.
void register_waveform_commands(CommandTable& table);

}  // namespace pellow
