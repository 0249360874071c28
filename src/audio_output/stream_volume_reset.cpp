#include "audio_output/stream_volume_reset.hpp"

namespace pellow {

namespace {

// The role the web view gives the streams of its audio graphs.
constexpr std::string_view kAudioGraphRole = "webaudio";

}  // namespace

bool needs_full_volume(bool own_stream, bool new_stream, std::string_view media_role) {
  // Only at its birth: a volume someone sets later in a mixer is theirs.
  return own_stream && new_stream && media_role == kAudioGraphRole;
}

}  // namespace pellow
