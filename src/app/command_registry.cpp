/*
 * Assembles the page's command table by handing one table to each subsystem's register function,
 * together with the services that subsystem works with.
 */
#include "app/command_registry.hpp"

#include "audio_output/output_device_commands.hpp"
#include "cloud/cloud_commands.hpp"
#include "music_search/music_search_commands.hpp"
#include "playback/playback_commands.hpp"
#include "recorder/recorder_commands.hpp"
#include "share/share_commands.hpp"
#include "shortcuts/shortcut_commands.hpp"
#include "store/store_commands.hpp"
#include "update/update_commands.hpp"
#include "waveform/waveform_commands.hpp"
#include "window/window_commands.hpp"

namespace pellow {
// CommandServices mostly serves as a bundle of references, and main passes a temporary one.
// Nothing may therefore keep a reference to the bundle itself, while the services it names live in
// main until the shell has stopped.
CommandTable build_command_table(const CommandServices& services) {
  CommandTable table;
  register_window_commands(table, services.windows, services.config.version);
  register_store_commands(table);
  register_media_pick_command(table, services.file_picker);
  register_playback_commands(table);
  register_share_commands(table, services.settings.share_bundle_passphrase, services.folder_picker);
  register_music_search_commands(table, services.settings.music_search);
  register_cloud_commands(table, services.events);
  register_waveform_commands(table);
  register_recorder_commands(table, services.capture);
  register_output_device_commands(table, services.output_devices, services.events);
  register_shortcut_commands(table, services.shortcuts, services.hotkeys, services.events);
  // main derives the install root for leftover clearing from the same update_command_settings
  // call, so a change there affects both.
  register_update_commands(table, update_command_settings(services.config, services.settings), services.events,
                           services.restarter);
  return table;
}

}  // namespace pellow
