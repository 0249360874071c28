#pragma once
#include <string>

#include "bridge/command_table.hpp"
#include "bridge/record_shape.hpp"
#include "platform/folder_picker.hpp"

namespace pellow {

const RecordShape& save_share_bundle_package_request_shape();
const RecordShape& save_share_bundle_request_shape();

// Adds save_share_bundle_package and save_share_bundle, which derive the
// bundle key from `bundle_passphrase`; get_share_bundle_passphrase, which
// hands that same text to the page's bundle reader; and pick_export_directory
// on `picker`.
void register_share_commands(CommandTable& table, std::string bundle_passphrase, FolderPicker& picker);

}  // namespace pellow
