#pragma once
#include "bridge/command_table.hpp"

namespace pellow {

// The four system-sound recording commands. Capturing the system's playback
// exists only on Windows; here each refuses with the platform text.
void register_recorder_commands(CommandTable& table);

}  // namespace pellow
