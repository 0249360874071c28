/*
 * Carries one recording from an empty hidden file to a stored media file. The constructor makes
 * the temporary file, the reserve and the encoder in that order; append_pcm turns bytes into
 * samples for append_samples, which watches the free space and feeds the encoder; finish gives up
 * the reserve, completes the file and publishes it. A set encoder_ means the session is open, and
 * a set temp_path_ means discard, and so the destructor, removes the file.
 */
#include "recorder/recording_session.hpp"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "recorder/failure_reason.hpp"
#include "recorder/recording_error.hpp"
#include "recorder/recording_files.hpp"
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
constexpr char kNoRoomToStart[] = "磁盘空间不足，无法开始录音。";
constexpr unsigned kTempNameAttempts = 100;
// Room held back for completing the file (the muxer's buffer, the cues and
// the trailer), and the free space below which a recording stops taking sound.
constexpr off_t kReserveBytes = 256 * 1024;
// The reserve is already taken off the free space, so its bytes come on top of this.
constexpr unsigned long long kLowSpaceBytes = 192 * 1024;

// A fresh hidden name in the recordings folder, created so that no other
// session can take it.
fs::path create_temporary_file(const fs::path& dir) {
  // Shared by all sessions of the process, and raised on each attempt so that a retry gets a new
  // name.
  static std::atomic<unsigned> counter{0};
  for (unsigned attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const fs::path path = dir / temporary_recording_name(::getpid(), store::unix_time_ms(), counter++);
    // O_EXCL makes checking and creating one step: a taken name fails with EEXIST, the one error
    // worth another try.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) throw RecordingError(kSaveFailed + failure_reason(support::system_error_text(errno)));
  }
  throw RecordingError(kSaveFailed + failure_reason(support::system_error_text(EEXIST)));
}

void create_reserve(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw RecordingError(kSaveFailed + failure_reason(support::system_error_text(errno)));
  // Allocates real blocks, so the room is truly held. The error is the return value, not errno.
  const int rc = ::posix_fallocate(fd, 0, kReserveBytes);
  ::close(fd);
  if (rc == ENOSPC) throw RecordingError(kNoRoomToStart);
  if (rc != 0) throw RecordingError(kSaveFailed + failure_reason(support::system_error_text(rc)));
}

}  // namespace

void RecordingSession::check_format(PcmFormat format) {
  // These limits also keep later divisions by the sample rate and the frame size away from zero.
  if (format.channels < 1 || format.channels > 2 || format.sample_rate < 8000 || format.sample_rate > 192000)
    throw RecordingError("不支持的录音格式：" + std::to_string(format.sample_rate) + " Hz, " +
                         std::to_string(format.channels) + " ch");
}

RecordingSession::RecordingSession(PcmFormat format, std::int64_t bitrate) : format_(format) {
  check_format(format);
  if (auto error = store::ensure_store_dirs()) throw RecordingError(kSaveFailed + failure_reason(*error));
  temp_path_ = create_temporary_file(store::media_root() / store::media_subfolder_for_kind(kRecordingKind));
  try {
    // Set before the file is made, so discard also removes a reserve that could not be fully
    // allocated.
    reserve_path_ = reserve_path_for(temp_path_);
    create_reserve(reserve_path_);
    encoder_ = std::make_unique<OpusWebmEncoder>(temp_path_, format, bitrate);
  } catch (...) {
    // No destructor runs for a constructor that throws, so the files made so far are removed here.
    discard();
    throw;
  }
}

RecordingSession::~RecordingSession() { discard(); }

// May run more than once: the paths are emptied after removal, so the destructor finds nothing to
// do after a discard in finish.
void RecordingSession::discard() noexcept {
  encoder_.reset();
  release_reserve();
  if (!temp_path_.empty()) store::remove_if_present(temp_path_);
  temp_path_.clear();
}

void RecordingSession::release_reserve() noexcept {
  if (reserve_path_.empty()) return;
  store::remove_if_present(reserve_path_);
  reserve_path_.clear();
}

bool RecordingSession::space_is_low() const {
  struct statvfs info {};
  // A failed query counts as enough room, so it does not stop the recording by itself.
  if (::statvfs(temp_path_.parent_path().c_str(), &info) != 0) return false;
  // 40 free blocks of 4096 bytes are 163840, below the limit of 196608, so space is low.
  return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize < kLowSpaceBytes;
}

double RecordingSession::recorded_seconds() const {
  return encoder_ ? static_cast<double>(encoder_->frames_received()) / format_.sample_rate : 0;
}

void RecordingSession::append_pcm(const std::uint8_t* bytes, std::size_t size) {
  if (!encoder_) throw RecordingError("录音已经结束。");
  // A stereo frame is 4 bytes: 4800 bytes make 1200 frames, while 4802 are refused.
  const std::size_t frame_bytes = sizeof(std::int16_t) * static_cast<std::size_t>(format_.channels);
  if (size % frame_bytes != 0) throw RecordingError("录音数据不完整。");
  std::vector<std::int16_t> samples(size / sizeof(std::int16_t));
  // Joined low byte first whatever the host's byte order: 0x34, 0x12 becomes 0x1234.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i]) |
                                           static_cast<std::uint16_t>(bytes[2 * i + 1]) << 8);
  if (!append_samples(samples.data(), size / frame_bytes)) throw RecordingError(kDiskFullStopped);
}

bool RecordingSession::append_samples(const std::int16_t* samples, std::size_t frames) {
  if (!encoder_) throw RecordingError("录音已经结束。");
  // Neither flag is cleared again, so a session that stopped taking sound stays stopped.
  if (out_of_space_ || failed_) return false;
  // Looked at twice a second of sound: far less than the reserve lasts.
  frames_since_space_check_ += frames;
  // At 48000 Hz this means every 24000 frames or more. The first append checks at once, so a
  // nearly full disk is noticed before any sound is taken.
  if (frames_since_space_check_ >= static_cast<std::size_t>(format_.sample_rate / 2) || first_append_) {
    first_append_ = false;
    frames_since_space_check_ = 0;
    if (space_is_low()) {
      out_of_space_ = true;
      return false;
    }
  }
  try {
    encoder_->append(samples, frames);
  } catch (const RecordingError&) {
    // Whatever reached the file stays; finishing completes it.
    failed_ = true;
    // Tells the caller whether room is short; failed_ refuses further sound either way.
    out_of_space_ = space_is_low();
    return false;
  }
  return true;
}

SavedRecording RecordingSession::finish(std::string_view filename) {
  if (!encoder_) throw RecordingError("录音已经结束。");
  // Read while the encoder exists, as recorded_seconds gives 0 without one. The same holds for
  // has_audio below.
  const double duration = recorded_seconds();
  // The reserve's room completes the file.
  release_reserve();
  try {
    encoder_->finish();
  } catch (const RecordingError&) {
    // A file the muxer could not complete still holds the sound written before.
    if (!has_audio()) {
      discard();
      throw;
    }
  }
  const bool had_audio = has_audio();
  encoder_.reset();
  if (!had_audio) {
    discard();
    throw RecordingError(kNothingRecorded);
  }
  try {
    const auto saved = store::publish_media_file(kRecordingKind, filename, temp_path_);
    // Emptied so that the destructor leaves the published file alone.
    temp_path_.clear();
    return SavedRecording{saved.media_path, saved.file_path, duration};
  } catch (const store::StoreError& e) {
    // The completed file stays under its hidden name; it is recovered later.
    temp_path_.clear();
    throw RecordingError(kSaveFailed + failure_reason(e.what()) + kKeptForRecovery);
  }
}

}  // namespace pellow::recorder
