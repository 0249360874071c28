/*
 * Answers the page's commands for recording the microphone, the system sound or both. The
 * recording handlers share one CaptureSessions, whose mutex guards the slot for the single running
 * recording. A start reserves the slot, builds the CaptureRecording without holding the lock, then
 * stores it. Pause, resume and status work on the stored recording under the lock, while stop and
 * recover move it out first and finish it unlocked, so a slow save does not hold up the other
 * commands.
 */
#include "recorder/capture_commands.hpp"

#include <chrono>
#include <mutex>

#include "bridge/command_error.hpp"
#include "bridge/record_shape.hpp"
#include "recorder/capture_recording.hpp"
#include "recorder/recording_error.hpp"
#include "recorder/recording_recovery.hpp"
#include "store/media_store.hpp"

namespace pellow {
namespace {

using recorder::CaptureRecording;
using recorder::RecordingError;

constexpr char kAlreadyRecording[] = "已有录音正在进行，请先结束当前录音。";
constexpr char kNoRecording[] = "当前没有正在进行的录音。";
constexpr char kBadSource[] = "不支持的录制声源。";
constexpr std::uint64_t kMinBitrate = 6000;
constexpr std::uint64_t kMaxBitrate = 510000;

// Only `source` has to be sent; the trailing `true` marks a field as optional. The system-sound
// start reads the same shape but goes on without it when the request does not fit.
const RecordShape kStartRequest{
    "StartCaptureRecordingRequest",
    {FieldShape{"source", FieldKind::String}, FieldShape{"deviceId", FieldKind::String, true},
     FieldShape{"outputDeviceId", FieldKind::String, true}, FieldShape{"sampleRate", FieldKind::U32, true},
     FieldShape{"channelCount", FieldKind::U32, true}, FieldShape{"bitrate", FieldKind::U32, true}}};

const RecordShape kStopRequest{
    "StopWindowsSystemAudioRecordingRequest",
    {FieldShape{"shouldSave", FieldKind::Bool}, FieldShape{"filename", FieldKind::String, /*optional=*/true}}};

// The slot for the one recording. `mutex` guards `current` and `starting`; the service is only
// referenced, so it has to outlive this object and the handlers that share it.
struct CaptureSessions {
  explicit CaptureSessions(AudioCaptureService& s) : service(s) {}
  AudioCaptureService& service;
  std::mutex mutex;
  std::unique_ptr<CaptureRecording> current;
  // True while a start is building its recording outside the lock. `current` is still null then,
  // so without this flag a second start would be let through.
  bool starting = false;

  // Hands the recording to the caller and leaves the slot empty, so a new start is accepted at
  // once and a second stop finds nothing. Returns null when nothing runs. It takes the mutex
  // itself: calling it with the lock held would deadlock.
  std::unique_ptr<CaptureRecording> take() {
    std::lock_guard lock(mutex);
    return std::move(current);
  }
};

// Settings the page did not send take the recorder's defaults.
struct StartSettings {
  CaptureRequest capture;
  // Matches the fallback in read_settings; this one counts when start_system_sound cannot use its
  // request. Change both together.
  std::int64_t bitrate = 128000;
};

std::string without_default(std::string id) { return id == "default" ? std::string() : id; }

// Turns a request into settings or throws before anything is started: CommandError for an unknown
// source or a bitrate out of range, and whatever check_format raises for the format.
StartSettings read_settings(const Record& request) {
  StartSettings s;
  const std::string source = request.text("source");
  // "micAndScreen" matches both tests and so switches both sources on; a text that matches neither
  // leaves both off and is refused below.
  s.capture.microphone = source == "mic" || source == "micAndScreen";
  s.capture.system_sound = source == "screen" || source == "micAndScreen";
  if (!s.capture.microphone && !s.capture.system_sound) throw CommandError(kBadSource);
  s.capture.input_id = without_default(request.text("deviceId"));
  s.capture.output_id = without_default(request.text("outputDeviceId"));
  s.capture.sample_rate = static_cast<int>(request.unsigned_number("sampleRate").value_or(44100));
  s.capture.channels = static_cast<int>(request.unsigned_number("channelCount").value_or(1));
  const auto bitrate = request.unsigned_number("bitrate").value_or(128000);
  // Both bounds are accepted: 6000 and 510000 pass, 5999 and 510001 are refused. The check runs on
  // the unsigned value, before it is cast.
  if (bitrate < kMinBitrate || bitrate > kMaxBitrate)
    throw CommandError("不支持的录音比特率：" + std::to_string(bitrate));
  s.bitrate = static_cast<std::int64_t>(bitrate);
  recorder::RecordingSession::check_format(recorder::PcmFormat{s.capture.sample_rate, s.capture.channels});
  return s;
}

// Wall-clock time in milliseconds since 1970, the same clock CaptureRecording uses for its first
// sample, so `startedAtMs` and `firstSampleAtMs` can be compared.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Runs in three steps: reserve the slot under the lock, build the recording without it, store the
// result under the lock again. Status and pause are therefore answered during a slow device start,
// as if nothing were recording yet.
Json start(CaptureSessions& sessions, const StartSettings& settings) {
  {
    std::lock_guard lock(sessions.mutex);
    if (sessions.current || sessions.starting) throw CommandError(kAlreadyRecording);
    sessions.starting = true;
  }
  // Taken before the capture is opened, so it marks the request and not the first sound;
  // `firstSampleAtMs` in the status gives the latter.
  const std::int64_t started = now_ms();
  std::unique_ptr<CaptureRecording> recording;
  try {
    recording = std::make_unique<CaptureRecording>(sessions.service, settings.capture, settings.bitrate);
  } catch (const std::exception& e) {
    std::lock_guard lock(sessions.mutex);
    // The reservation has to be given back before the error leaves, or each later start would be
    // refused as already recording.
    sessions.starting = false;
    // RecordingError and CaptureError carry texts for the user.
    throw CommandError(e.what());
  }
  // Both fields change within one hold of the lock, so no other start can see the reservation gone
  // while the slot still looks empty.
  std::lock_guard lock(sessions.mutex);
  sessions.starting = false;
  sessions.current = std::move(recording);
  return Json{{"startedAtMs", started}};
}

Json start_capture(CaptureSessions& sessions, CommandArgs& args) {
  const Record request = args.request(kStartRequest);
  // Reading the settings sits inside the wrapper too, because the format check in read_settings
  // can raise RecordingError just as the start can.
  return answer_failures_of<RecordingError>([&] { return start(sessions, read_settings(request)); });
}

// The system-sound command takes no arguments of its own; the page may pass
// its recorder settings, anything else is ignored.
Json start_system_sound(CaptureSessions& sessions, CommandArgs& args) {
  StartSettings settings;
  settings.capture.system_sound = true;
  try {
    const Record request = args.request(kStartRequest);
    // Assigned only once read_settings has returned. If it throws, `settings` still holds the
    // defaults with system sound on, and the start goes ahead with those.
    settings = read_settings(request);
    // The sent source is overridden: a request for "mic" still records the system sound, keeping
    // its other settings such as rate and bitrate.
    settings.capture.microphone = false;
    settings.capture.system_sound = true;
  } catch (const ArgumentError&) {
  } catch (const CommandError&) {
  } catch (const RecordingError&) {
  }
  return start(sessions, settings);
}

template <typename Step>
Json step(CaptureSessions& sessions, Step&& fn) {
  // Held while `fn` runs, so a stop on another thread cannot take the recording away and destroy
  // it in the middle of a pause or resume.
  std::lock_guard lock(sessions.mutex);
  if (!sessions.current) throw CommandError(kNoRecording);
  fn(*sessions.current);
  return nullptr;
}

Json status(CaptureSessions& sessions) {
  std::lock_guard lock(sessions.mutex);
  if (!sessions.current) return Json{{"recording", false}};
  // Takes the recording's own mutex while the sessions mutex is held. The order is always this
  // one: the capture callbacks lock only the recording's mutex, so the two cannot wait for each
  // other.
  const auto s = sessions.current->status();
  Json levels = Json::array();
  for (auto value : s.levels) levels.push_back(value);
  return Json{{"recording", true},  {"recordedMs", s.recorded_ms},    {"levels", levels},
              {"paused", s.paused}, {"interruption", s.interruption}, {"firstSampleAtMs", s.first_sample_ms}};
}

Json stop(CaptureSessions& sessions, CommandArgs& args) {
  // Read before the recording is taken, so a malformed request leaves the recording running.
  const Record request = args.request(kStopRequest);
  // From here this call owns the recording. Whichever way it returns, the slot is free, and a
  // failed save does not put the recording back.
  auto recording = sessions.take();
  if (!recording) throw CommandError(kNoRecording);
  const auto format = recording->format();
  Json answer{{"saved", false},
              {"mediaPath", ""},
              {"filePath", ""},
              {"durationSeconds", 0.0},
              {"sampleRate", format.sample_rate},
              {"channels", format.channels}};
  if (!request.boolean("shouldSave")) return answer;  // dropped with its file
  const std::string filename = request.optional_text("filename").value_or("");
  // finish() raises an error when there is nothing to keep; a stop before any sound arrived is
  // answered with `saved` false instead.
  if (recording->status().recorded_ms <= 0) return answer;
  return answer_failures_of<RecordingError>([&] {
    const auto saved = recording->finish(filename.empty() ? "录音.webm" : filename);
    answer["saved"] = true;
    answer["mediaPath"] = saved.media_path;
    answer["filePath"] = saved.file_path;
    answer["durationSeconds"] = saved.duration_seconds;
    return answer;
  });
}

Json recovered_json(const std::string& name, const recorder::SavedRecording& saved, std::uint64_t created_ms) {
  return Json{{"name", name},
              {"mediaPath", saved.media_path},
              {"filePath", saved.file_path},
              {"durationSeconds", saved.duration_seconds},
              {"createdAt", created_ms}};
}

// The page that ran a recording is gone: what it recorded is kept, and so is
// whatever an earlier run left cut off.
Json recover(CaptureSessions& sessions, EncoderSessions& encoder_sessions) {
  Json list = Json::array();
  // Names the recording after the present time and runs `finish` with that name. An empty result
  // or a RecordingError adds nothing to the list and lets the next pass go on.
  const auto keep = [&list](const auto& finish) {
    const auto started = store::unix_time_ms();
    const std::string name = recorder::recording_name_at(started);
    try {
      if (auto saved = finish(name + ".webm")) list.push_back(recovered_json(name, *saved, started));
    } catch (const RecordingError&) {
      // Nothing in it, or its save failed: a failed save keeps the file for the scan below.
    }
  };
  keep([&](const std::string& filename) -> std::optional<recorder::SavedRecording> {
    auto recording = sessions.take();
    // A recording without sound is destroyed on this return, which also ends its capture.
    if (!recording || recording->status().recorded_ms <= 0) return std::nullopt;
    return recording->finish(filename);
  });
  keep([&](const std::string& filename) { return keep_orphaned_encoder_session(encoder_sessions, filename); });
  for (const auto& r : recorder::recover_cut_off_recordings({}))
    list.push_back(recovered_json(r.name, r.saved, r.started_ms));
  return Json{{"recovered", list}};
}

Json list_sources(AudioCaptureService& service) {
  const CaptureSourceListing listing = service.list_sources();
  Json inputs = Json::array();
  for (const auto& input : listing.inputs) inputs.push_back(Json{{"id", input.id}, {"description", input.description}});
  return Json{{"available", listing.available}, {"inputs", inputs}, {"hasOutput", listing.has_output}};
}

}  // namespace

void register_capture_commands(CommandTable& table, AudioCaptureService& service,
                               std::shared_ptr<EncoderSessions> encoder_sessions) {
  // Shared by the handlers that capture it, so it lives as long as any of them does.
  auto sessions = std::make_shared<CaptureSessions>(service);
  // Kept in variables because each is registered twice, under a capture name and a system-sound
  // name.
  const auto pause = [sessions](CommandArgs&) { return step(*sessions, [](CaptureRecording& r) { r.pause(); }); };
  const auto resume = [sessions](CommandArgs&) { return step(*sessions, [](CaptureRecording& r) { r.resume(); }); };
  const auto stop_command = [sessions](CommandArgs& a) { return stop(*sessions, a); };

  table.add("list_capture_sources", CommandThread::Task, [&service](CommandArgs&) { return list_sources(service); });
  table.add("start_capture_recording", CommandThread::Task,
            [sessions](CommandArgs& a) { return start_capture(*sessions, a); });
  // Pause, resume and status are short and run on Main; opening devices, saving and scanning go to
  // Task. Handlers can therefore overlap, which is why the slot needs its mutex.
  table.add("pause_capture_recording", CommandThread::Main, pause);
  table.add("resume_capture_recording", CommandThread::Main, resume);
  table.add("stop_capture_recording", CommandThread::Task, stop_command);
  table.add("get_capture_recording_status", CommandThread::Main,
            [sessions](CommandArgs&) { return status(*sessions); });
  table.add("recover_capture_recordings", CommandThread::Task,
            [sessions, encoder_sessions](CommandArgs&) { return recover(*sessions, *encoder_sessions); });

  table.add("start_windows_system_audio_recording", CommandThread::Task,
            [sessions](CommandArgs& a) { return start_system_sound(*sessions, a); });
  table.add("pause_windows_system_audio_recording", CommandThread::Main, pause);
  table.add("resume_windows_system_audio_recording", CommandThread::Main, resume);
  table.add("stop_windows_system_audio_recording", CommandThread::Task, stop_command);
}

}  // namespace pellow
