#pragma once
#include "bridge/command_table.hpp"
#include "bridge/record_shape.hpp"
#include "platform/file_picker.hpp"

namespace pellow {

const RecordShape& save_app_store_request_shape();
const RecordShape& save_media_asset_request_shape();
const RecordShape& import_media_file_request_shape();
const RecordShape& choose_media_files_request_shape();

// Adds load_app_store, save_app_store, reset_app_store, save_media_asset and
// import_media_file.
void register_store_commands(CommandTable& table);

// Adds choose_media_files: the system's chooser picks files (or a folder of
// them) for an import, and the page learns their paths, to import them by
// path.
void register_media_pick_command(CommandTable& table, FilePicker& picker);

}  // namespace pellow
