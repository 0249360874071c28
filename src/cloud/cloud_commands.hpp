#pragma once
#include "bridge/command_table.hpp"

namespace pellow {

// Adds read_cloud_manifest_encrypted, which looks for the file anew at each call.
void register_cloud_commands(CommandTable& table);

}  // namespace pellow
