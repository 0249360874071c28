#include "app/command_registry.hpp"

#include "cloud/cloud_commands.hpp"
#include "music_search/music_search_commands.hpp"
#include "playback/playback_commands.hpp"
#include "share/share_commands.hpp"
#include "recorder/recorder_commands.hpp"
#include "shortcuts/shortcut_commands.hpp"
#include "store/store_commands.hpp"
#include "update/update_commands.hpp"
#include "waveform/waveform_commands.hpp"
#include "window/window_commands.hpp"

namespace pellow {
namespace {

struct KnownCommand {
  const char* name;
  CommandThread thread;
};

constexpr KnownCommand kAllCommands[] = {
    {"get_app_version", CommandThread::Main},
    {"set_always_on_top", CommandThread::Main},
    {"toggle_minimize_window", CommandThread::Main},
    {"set_window_display_mode", CommandThread::Main},
    {"load_app_store", CommandThread::Main},
    {"save_app_store", CommandThread::Main},
    {"reset_app_store", CommandThread::Main},
    {"save_media_asset", CommandThread::Main},
    {"read_audio_file_bytes", CommandThread::Main},
    {"read_audio_file_base64", CommandThread::Main},
    {"sync_global_shortcuts", CommandThread::Main},
    {"read_audio_waveform", CommandThread::Main},
    {"get_music_sources", CommandThread::Main},
    {"search_music", CommandThread::Task},
    {"download_music", CommandThread::Task},
    {"read_cloud_manifest_encrypted", CommandThread::Main},
    {"start_windows_system_audio_recording", CommandThread::Main},
    {"pause_windows_system_audio_recording", CommandThread::Main},
    {"resume_windows_system_audio_recording", CommandThread::Main},
    {"stop_windows_system_audio_recording", CommandThread::Main},
    {"start_recording_encoder", CommandThread::Main},
    {"append_recording_pcm", CommandThread::Main},
    {"finish_recording_encoder", CommandThread::Main},
    {"abort_recording_encoder", CommandThread::Main},
    {"save_share_bundle_package", CommandThread::Main},
    {"save_share_bundle", CommandThread::Main},
    {"pick_export_directory", CommandThread::Main},
    {"check_for_app_update", CommandThread::Task},
    {"install_app_update", CommandThread::Task},
};

}  // namespace

CommandTable build_command_table(const CommandServices& services) {
  CommandTable table;
  for (const auto& c : kAllCommands) table.add_pending(c.name, c.thread);
  register_window_commands(table, services.windows, services.config.version);
  register_store_commands(table);
  register_playback_commands(table);
  register_share_commands(table, services.settings.share_bundle_passphrase, services.folder_picker);
  register_music_search_commands(table, services.settings.music_search);
  register_cloud_commands(table);
  register_waveform_commands(table);
  register_recorder_commands(table);
  register_shortcut_commands(table, services.shortcuts, services.hotkeys, services.events);
  register_update_commands(table, update_command_settings(services.config, services.settings), services.events,
                           services.restarter);
  return table;
}

}  // namespace pellow
