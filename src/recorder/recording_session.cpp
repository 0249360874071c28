#include "recorder/recording_session.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "recorder/recording_error.hpp"
#include "store/media_store.hpp"
#include "store/posix_file.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "support/system_error_text.hpp"

namespace pellow::recorder {
namespace fs = std::filesystem;

namespace {

constexpr char kRecordingKind[] = "recording";
constexpr char kSaveFailed[] = "录音保存失败：";
constexpr unsigned kTempNameAttempts = 100;

// A fresh hidden name in the recordings folder, created so that no other
// session can take it.
fs::path create_temporary_file(const fs::path& dir) {
  static std::atomic<unsigned> counter{0};
  for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const fs::path path =
        dir / (".recording-" + std::to_string(::getpid()) + "-" + std::to_string(store::unix_time_ms()) + "-" +
               std::to_string(counter++) + ".webm.part");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) throw RecordingError(kSaveFailed + support::system_error_text(errno));
  }
  throw RecordingError(kSaveFailed + support::system_error_text(EEXIST));
}

}  // namespace

RecordingSession::RecordingSession(PcmFormat format, std::int64_t bitrate) : format_(format) {
  if (auto error = store::ensure_store_dirs()) throw RecordingError(kSaveFailed + *error);
  temp_path_ = create_temporary_file(store::media_root() / store::media_subfolder_for_kind(kRecordingKind));
  try {
    encoder_ = std::make_unique<OpusWebmEncoder>(temp_path_, format, bitrate);
  } catch (...) {
    discard();
    throw;
  }
}

RecordingSession::~RecordingSession() { discard(); }

void RecordingSession::discard() noexcept {
  encoder_.reset();
  if (!temp_path_.empty()) store::remove_if_present(temp_path_);
  temp_path_.clear();
}

void RecordingSession::append_pcm(const std::uint8_t* bytes, std::size_t size) {
  if (!encoder_) throw RecordingError("录音已经结束。");
  const std::size_t frame_bytes = sizeof(std::int16_t) * static_cast<std::size_t>(format_.channels);
  if (size % frame_bytes != 0) throw RecordingError("录音数据不完整。");
  std::vector<std::int16_t> samples(size / sizeof(std::int16_t));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i]) |
                                           static_cast<std::uint16_t>(bytes[2 * i + 1]) << 8);
  try {
    encoder_->append(samples.data(), size / frame_bytes);
  } catch (...) {
    discard();
    throw;
  }
}

SavedRecording RecordingSession::finish(std::string_view filename) {
  if (!encoder_) throw RecordingError("录音已经结束。");
  try {
    const double duration = static_cast<double>(encoder_->frames_received()) / format_.sample_rate;
    encoder_->finish();
    const std::string content = store::read_whole_file(temp_path_);
    const auto saved = store::save_media_bytes(kRecordingKind, filename,
                                               reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    discard();
    return SavedRecording{saved.media_path, saved.file_path, duration};
  } catch (const store::StoreError& e) {
    discard();
    throw RecordingError(kSaveFailed + std::string(e.what()));
  } catch (...) {
    discard();
    throw;
  }
}

}  // namespace pellow::recorder
