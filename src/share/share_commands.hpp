#pragma once
#include <string>

#include "bridge/command_table.hpp"
#include "bridge/record_spec.hpp"
#include "platform/folder_picker.hpp"

namespace pellow {

const RecordSpec& save_share_bundle_package_request_spec();
const RecordSpec& save_share_bundle_request_spec();

// Adds save_share_bundle_package and save_share_bundle, which derive the
// bundle key from `bundle_passphrase`, and pick_export_directory on `picker`.
void register_share_commands(CommandTable& table, std::string bundle_passphrase, FolderPicker& picker);

}  // namespace pellow
