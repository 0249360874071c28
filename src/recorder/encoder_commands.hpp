#pragma once
#include <memory>
#include <optional>

#include "bridge/command_table.hpp"
#include "recorder/recording_session.hpp"

namespace pellow {

// The encoder sessions of the page's own PCM capture, known to the page by
// number; numbers are never reused. Shared by the commands' threads.
class EncoderSessions;

// The commands that turn the page's captured PCM into a recording file: start
// a session, append chunks, finish (stored in the media folder) or abort
// (nothing kept). One session runs at a time; a valid start ends the running one
// (a start that is refused leaves it). Answers the sessions, so that a recording whose page went away
// can still be kept.
std::shared_ptr<EncoderSessions> register_recording_encoder_commands(CommandTable& table);

// Stores the running session's recording as it is (its page is gone); nothing
// when none runs or it holds no sound.
std::optional<recorder::SavedRecording> keep_orphaned_encoder_session(EncoderSessions& sessions,
                                                                      const std::string& filename);

}  // namespace pellow
