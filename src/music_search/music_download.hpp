#pragma once
#include <cstdint>
#include <string>

#include "music_search/music_service.hpp"
#include "store/media_store.hpp"

namespace pellow::music {

struct MusicDownloadRequest {
  std::string keyword;
  std::string platform;
  std::uint64_t song_index = 0;
  std::string quality;
  std::string filename;
};

// The largest audio body a download keeps (50 MiB; exactly that is accepted).
inline constexpr std::size_t kMaxAudioBytes = 50u * 1024 * 1024;

// The audio address the service answered for one song. Throws MusicError.
std::string xinghai_audio_link(const std::string& endpoint, const MusicDownloadRequest& request,
                               const HttpClient& client);

// Asks the service for the song's audio address, fetches the audio whole and
// saves it into the "bgm" media folder. Nothing is written unless the whole
// body arrived and passed the checks. Throws MusicError.
store::SaveMediaAssetResponse download_music(const MusicServiceSettings& settings, const MusicDownloadRequest& request);

}  // namespace pellow::music
