/*
 * Encodes PCM that the page captures itself and sends in chunks. A start creates a
 * RecordingSession and answers its number, each append decodes Base64 text and feeds the session
 * with that number, and finish or abort takes the session out and ends it. The sessions object
 * holds at most one at a time, guarded by its mutex. It is also handed to the capture commands,
 * whose recovery keeps a session whose page has gone.
 */
#include "recorder/encoder_commands.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/base64.h>
}

#include "bridge/command_error.hpp"
#include "bridge/record_shape.hpp"
#include "recorder/recording_error.hpp"
#include "recorder/recording_session.hpp"

namespace pellow {
namespace {

using recorder::RecordingError;
using recorder::RecordingSession;

constexpr char kSessionOver[] = "录音会话已结束。";
constexpr char kBadPcm[] = "录音数据不是 Base64。";
constexpr char kChunkTooLarge[] = "录音数据块过大。";
// A chunk is a tenth of a second; one second of 192 kHz stereo, as Base64,
// is already far more than any page sends at once.
constexpr std::size_t kMaxChunkText = 192000 * 2 * 2 * 4 / 3 + 4;
constexpr std::uint64_t kMinBitrate = 6000;
constexpr std::uint64_t kMaxBitrate = 510000;

const RecordShape kStartRequest{"StartRecordingEncoderRequest",
                                {FieldShape{"sampleRate", FieldKind::U32}, FieldShape{"channelCount", FieldKind::U32},
                                 FieldShape{"bitrate", FieldKind::U32}}};
const RecordShape kAppendRequest{"AppendRecordingPcmRequest",
                                 {FieldShape{"sessionId", FieldKind::U64}, FieldShape{"pcm", FieldKind::String}}};
const RecordShape kFinishRequest{"FinishRecordingEncoderRequest",
                                 {FieldShape{"sessionId", FieldKind::U64}, FieldShape{"filename", FieldKind::String}}};
const RecordShape kAbortRequest{"AbortRecordingEncoderRequest", {FieldShape{"sessionId", FieldKind::U64}}};

}  // namespace

// Declared outside the unnamed namespace because the header names this type. `find` and `take` do
// not lock: callers hold `mutex` around them.
class EncoderSessions {
 public:
  std::mutex mutex;
  // Counts up before use, so the first session is number 1 and 0 stands for no session.
  std::uint64_t last_id = 0;
  std::uint64_t current_id = 0;
  std::unique_ptr<RecordingSession> current;

  // The reference is good only while the mutex is held, as another command may take the session
  // and destroy it afterwards.
  RecordingSession& find(std::uint64_t id) {
    if (!current || id != current_id) throw CommandError(kSessionOver);
    return *current;
  }
  // Moves the session out if the number is the running one, otherwise returns null and changes
  // nothing. Dropping the result destroys the session.
  std::unique_ptr<RecordingSession> take(std::uint64_t id) {
    if (!current || id != current_id) return nullptr;
    current_id = 0;
    return std::move(current);
  }
};

namespace {

Json start_session(EncoderSessions& sessions, CommandArgs& args) {
  Record request = args.request(kStartRequest);
  const auto rate = request.unsigned_number("sampleRate").value_or(0);
  const auto channels = request.unsigned_number("channelCount").value_or(0);
  const auto bitrate = request.unsigned_number("bitrate").value_or(0);
  // A missing bitrate was read as 0 above and so is refused here as well.
  if (bitrate < kMinBitrate || bitrate > kMaxBitrate)
    throw CommandError("不支持的录音比特率：" + std::to_string(bitrate));
  const recorder::PcmFormat format{static_cast<int>(rate), static_cast<int>(channels)};
  // A refused start leaves a running recording as it is.
  answer_failures_of<RecordingError>([&] {
    RecordingSession::check_format(format);
    return Json(nullptr);
  });
  std::lock_guard lock(sessions.mutex);
  // The result is dropped, which destroys the running session before the new one is built. With
  // none running, `current` is null and this does nothing. If building the new session then fails,
  // no session is left.
  sessions.take(sessions.current_id);
  return answer_failures_of<RecordingError>([&] {
    auto session = std::make_unique<RecordingSession>(format, static_cast<std::int64_t>(bitrate));
    sessions.current = std::move(session);
    // Set only after construction succeeded, so a failed start uses up no number.
    sessions.current_id = ++sessions.last_id;
    return Json{{"sessionId", sessions.current_id}};
  });
}

// The page sends each chunk as Base64 text: a tenth of a second of 48 kHz
// stereo is 19 200 bytes, which as a JSON array of numbers costs both
// processes far more to write and read than its 25 600 characters of text.
std::vector<std::uint8_t> decode_pcm(const std::string& text) {
  // The limit works out at 192000 * 2 * 2 * 4 / 3 + 4 = 1024004 characters. Checking first keeps
  // the buffer small and its size well within the int passed to the decoder.
  if (text.size() > kMaxChunkText) throw CommandError(kChunkTooLarge);
  // Four characters give at most three bytes, plus three spare: 25600 characters get 19203 bytes
  // of room, of which 19200 are filled and kept by the resize below.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  const int size = av_base64_decode(bytes.data(), text.c_str(), static_cast<int>(bytes.size()));
  // The length is checked separately, so text that is not made of whole groups of four is refused
  // even if the decoder accepts it.
  if (size < 0 || (text.size() % 4) != 0) throw CommandError(kBadPcm);
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

Json append_pcm(EncoderSessions& sessions, CommandArgs& args) {
  Record request = args.request(kAppendRequest);
  const auto id = request.unsigned_number("sessionId").value_or(0);
  // Decoded before the lock is taken, so the mutex is held only for the append itself. A bad chunk
  // is thus refused before its session number is looked at.
  const std::vector<std::uint8_t> pcm = decode_pcm(request.text("pcm"));
  std::lock_guard lock(sessions.mutex);
  RecordingSession& session = sessions.find(id);
  // A refused chunk (not whole frames, or no room left on the disk) leaves
  // the session with everything recorded so far, ready to be finished.
  return answer_failures_of<RecordingError>([&] {
    session.append_pcm(pcm.data(), pcm.size());
    return Json(nullptr);
  });
}

Json finish_session(EncoderSessions& sessions, CommandArgs& args) {
  Record request = args.request(kFinishRequest);
  std::unique_lock lock(sessions.mutex);
  auto session = sessions.take(request.unsigned_number("sessionId").value_or(0));
  // Completing and storing the file can take a while and the session now belongs to this call, so
  // the lock is released first. The number is over from here on, even if the save fails.
  lock.unlock();
  if (!session) throw CommandError(kSessionOver);
  return answer_failures_of<RecordingError>([&] {
    const auto saved = session->finish(request.text("filename"));
    return Json{
        {"mediaPath", saved.media_path}, {"filePath", saved.file_path}, {"durationSeconds", saved.duration_seconds}};
  });
}

Json abort_session(EncoderSessions& sessions, CommandArgs& args) {
  Record request = args.request(kAbortRequest);
  std::lock_guard lock(sessions.mutex);
  // An unknown or finished number is no error: abort answers null either way, so it can be
  // repeated.
  sessions.take(request.unsigned_number("sessionId").value_or(0));  // its file goes with it
  return nullptr;
}

}  // namespace

// Takes whichever session runs, without needing its number. A RecordingError from finish() passes
// through to the caller, and a session without sound is destroyed.
std::optional<recorder::SavedRecording> keep_orphaned_encoder_session(EncoderSessions& sessions,
                                                                      const std::string& filename) {
  std::unique_lock lock(sessions.mutex);
  auto session = sessions.take(sessions.current_id);
  lock.unlock();
  if (!session || !session->has_audio()) return std::nullopt;
  return session->finish(filename);
}

std::shared_ptr<EncoderSessions> register_recording_encoder_commands(CommandTable& table) {
  auto sessions = std::make_shared<EncoderSessions>();
  // These four handlers run on Main, but the recovery that uses the returned object runs on Task,
  // so the mutex is needed all the same.
  table.add("start_recording_encoder", CommandThread::Main,
            [sessions](CommandArgs& a) { return start_session(*sessions, a); });
  table.add("append_recording_pcm", CommandThread::Main,
            [sessions](CommandArgs& a) { return append_pcm(*sessions, a); });
  table.add("finish_recording_encoder", CommandThread::Main,
            [sessions](CommandArgs& a) { return finish_session(*sessions, a); });
  table.add("abort_recording_encoder", CommandThread::Main,
            [sessions](CommandArgs& a) { return abort_session(*sessions, a); });
  return sessions;
}

}  // namespace pellow
