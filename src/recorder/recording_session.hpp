#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "recorder/opus_webm_encoder.hpp"

namespace pellow::recorder {

struct SavedRecording {
  std::string media_path;  // relative to the media root, under "recordings/"
  std::string file_path;   // absolute
  double duration_seconds = 0;
};

// One recording on its way to the media folder: the encoded file grows under
// a hidden temporary name in the recordings folder and is renamed to its
// stored name (the store's own naming) when it is complete.
//
// Nothing recorded is lost to a full disk: a small reserve file is held
// beside the recording, and when free space runs low the session stops
// taking sound (`out_of_space`), so the file can still be completed with the
// reserve's room. A save that fails keeps the completed file under its
// temporary name, where the recovery of cut-off recordings finds it.
// A session dropped without finishing leaves no file.
// Throws RecordingError with a text for the page.
class RecordingSession {
 public:
  RecordingSession(PcmFormat format, std::int64_t bitrate);
  ~RecordingSession();
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;

  // Checked before a session starts, so a bad request never touches a running one.
  static void check_format(PcmFormat format);

  // Interleaved little-endian signed 16-bit samples; whole frames only (a
  // partial frame is refused and nothing is taken).
  void append_pcm(const std::uint8_t* bytes, std::size_t size);
  // False when the session no longer takes sound (the disk is nearly full or
  // the encoder failed); what was taken before is kept.
  bool append_samples(const std::int16_t* samples, std::size_t frames);
  bool has_audio() const { return encoder_ && encoder_->frames_received() > 0; }
  bool out_of_space() const { return out_of_space_; }
  double recorded_seconds() const;
  // Completes the file and stores it as `filename` (sanitised, behind the
  // store's time prefix). The session is over afterwards, saved or not.
  SavedRecording finish(std::string_view filename);

  const std::filesystem::path& temporary_path() const { return temp_path_; }

 private:
  void discard() noexcept;
  void release_reserve() noexcept;
  bool space_is_low() const;

  PcmFormat format_;
  std::filesystem::path temp_path_;
  std::filesystem::path reserve_path_;
  std::unique_ptr<OpusWebmEncoder> encoder_;
  bool out_of_space_ = false;
  bool failed_ = false;
  bool first_append_ = true;
  std::size_t frames_since_space_check_ = 0;
};

}  // namespace pellow::recorder
