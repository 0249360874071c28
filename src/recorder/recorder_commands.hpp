#pragma once
#include "bridge/command_table.hpp"

namespace pellow {

// The four system-sound recording commands (capturing the system's playback
// exists only on Windows; here each refuses with the platform text) and the
// encoder commands of the page's own recordings.
void register_recorder_commands(CommandTable& table);

}  // namespace pellow
