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
// a hidden temporary name in the recordings folder and gets its stored name
// (the store's own naming) only when it is complete. A session that ends any
// other way leaves no file. Throws RecordingError with a text for the page.
class RecordingSession {
 public:
  RecordingSession(PcmFormat format, std::int64_t bitrate);
  ~RecordingSession();
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;

  // Interleaved little-endian signed 16-bit samples; whole frames only.
  void append_pcm(const std::uint8_t* bytes, std::size_t size);
  bool has_audio() const { return encoder_ && encoder_->frames_received() > 0; }
  // Completes the file and stores it as `filename` (sanitised, behind the
  // store's time prefix). The session is over afterwards, saved or not.
  SavedRecording finish(std::string_view filename);

  const std::filesystem::path& temporary_path() const { return temp_path_; }

 private:
  void discard() noexcept;

  PcmFormat format_;
  std::filesystem::path temp_path_;
  std::unique_ptr<OpusWebmEncoder> encoder_;
};

}  // namespace pellow::recorder
