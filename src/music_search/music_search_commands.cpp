/*
 * Connects the music functions to the command table: each handler reads its named arguments, calls
 * into the music library and turns the result into JSON. Failures pass through as the exceptions
 * the library throws. The overload taking a MusicSearchConfig converts it to settings and hands
 * over to the other one.
 */
#include "music_search/music_search_commands.hpp"

#include "music_search/music_download.hpp"
#include "music_search/music_sources.hpp"

namespace pellow {

// The library's failures are command errors already: their text is the answer.

void register_music_search_commands(CommandTable& table, const music::MusicServiceSettings& settings) {
  table.add("get_music_sources", CommandThread::Main,
            [](CommandArgs&) { return music::to_json(music::builtin_sources()); });

  // The settings are captured by value, since the handler runs long after the caller's reference
  // may have ended.
  table.add("search_music", CommandThread::Network, [settings](CommandArgs& args) {
    const std::string keyword = args.text("keyword");
    const std::string platform = args.text("platform");
    return music::to_json(music::search_music(settings, keyword, platform));
  });

  table.add("download_music", CommandThread::Network, [settings](CommandArgs& args) {
    music::MusicDownloadRequest request;
    request.keyword = args.text("keyword");
    request.platform = args.text("platform");
    request.song_index = args.unsigned_number("songIndex");
    request.quality = args.text("quality");
    request.filename = args.text("filename");
    const auto saved = music::download_music(settings, request);
    return Json{{"mediaPath", saved.media_path}, {"filePath", saved.file_path}};
  });
}

// The settings are filled by position: endpoint, search time-out, download time-out. Both
// time-outs have the same type, so the compiler would not notice a swap. Seconds widen to
// milliseconds (10 becomes 10000), and classify keeps its default.
void register_music_search_commands(CommandTable& table, const MusicSearchConfig& config) {
  register_music_search_commands(
      table, music::MusicServiceSettings{config.endpoint, std::chrono::seconds(config.search_timeout_seconds),
                                         std::chrono::seconds(config.download_timeout_seconds)});
}

}  // namespace pellow
