#pragma once
#include <string_view>

namespace pellow {

// Whether a new stream must be brought to full volume at the server. The
// server's restore of a remembered volume (PulseAudio's stream-restore module
// keeps one per application) would give the stream of an audio graph the
// volume a media element of ours last had: the graph's level is set inside
// it, and nothing in the web view ever sets that stream's volume again.
// Media elements' streams are left as they are: the web view gives them the
// element's volume itself. `media_role` is the stream's media role property.
bool needs_full_volume(bool own_stream, bool new_stream, std::string_view media_role);

}  // namespace pellow
