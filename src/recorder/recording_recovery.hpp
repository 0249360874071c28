#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "recorder/recording_session.hpp"

namespace pellow::recorder {

struct RecoveredRecording {
  std::string name;  // "录音_" and the UTC time it began, as the page names recordings
  SavedRecording saved;
  std::uint64_t started_ms = 0;
};

// Finds the recordings that a killed process (this application before a
// crash, or this process's own earlier session) left under their hidden
// names in the recordings folder, completes each as a WebM file with its
// sound up to the cut and stores it like a finished recording. A leftover
// with no sound in it, a stale reserve and a half-done recovery are removed.
// Files of `active` (the running session) and of other running processes
// are left alone.
std::vector<RecoveredRecording> recover_cut_off_recordings(const std::filesystem::path& active);

// The page's recording name for a start time.
std::string recording_name_at(std::uint64_t unix_ms);

struct RemuxResult {
  std::size_t packets = 0;  // audio packets read up to the cut
  double seconds = 0;       // their length
  bool copied = false;      // `to` is a complete file holding all of them
};

// Copies the audio packets of a (possibly cut-off) WebM recording into a
// complete WebM file at `to` (a copy that cannot be written, on a full disk,
// is not complete; the packets are still counted).
RemuxResult remux_recording(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace pellow::recorder
