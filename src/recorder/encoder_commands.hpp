#pragma once
#include "bridge/command_table.hpp"

namespace pellow {

// The commands that turn the page's captured PCM into a recording file: start
// a session, append chunks, finish (stored in the media folder) or abort
// (nothing kept). One session runs at a time; starting another aborts it.
void register_recording_encoder_commands(CommandTable& table);

}  // namespace pellow
