#pragma once
#include "bridge/command_table.hpp"
#include "bridge/record_spec.hpp"

namespace pellow {

const RecordSpec& save_app_store_request_spec();
const RecordSpec& save_media_asset_request_spec();

// Adds load_app_store, save_app_store, reset_app_store and save_media_asset.
void register_store_commands(CommandTable& table);

}  // namespace pellow
