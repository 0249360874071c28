#pragma once
#include "bridge/command_table.hpp"
#include "config/app_config.hpp"
#include "music_search/music_service.hpp"

namespace pellow {

// Adds get_music_sources (main thread), search_music and download_music (tasks).
void register_music_search_commands(CommandTable& table, const music::MusicServiceSettings& settings);
void register_music_search_commands(CommandTable& table, const MusicSearchConfig& config);

}  // namespace pellow
