/*
 * Turns hidden files left by dead processes into stored recordings. The folder is listed first and
 * files in use are passed over; each remaining recording is then remuxed into a copy beside it,
 * and the copy, or else the file itself, is published. A source is removed only after its copy was
 * stored or when no packet could be read from it, so a failed save can be tried again.
 */
#include "recorder/recording_recovery.hpp"

#include <signal.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "recorder/recording_files.hpp"
#include "store/media_store.hpp"
#include "store/posix_file.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "waveform/av_handles.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

namespace pellow::recorder {
namespace fs = std::filesystem;

namespace {

constexpr char kRecordingKind[] = "recording";

// Signal 0 delivers nothing and only tests for the process; EPERM means it exists but may not be
// signalled by us.
bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A leftover belongs to a live session when its process still runs; this
// process's own leftovers count as cut off unless they are the active session's.
bool in_use(const fs::path& path, const LeftoverFile& file, const fs::path& active) {
  // The process test would always say yes for our own id, so the path decides here.
  if (file.pid == ::getpid()) {
    if (active.empty()) return false;
    return path == active || path == reserve_path_for(active);
  }
  return process_alive(file.pid);
}

struct InputCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};

struct OutputCloser {
  void operator()(AVFormatContext* c) const {
    // Freeing the context does not close its I/O. After a successful remux pb is already null, so
    // it is not closed twice.
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};

}  // namespace

std::string recording_name_at(std::uint64_t unix_ms) {
  // Milliseconds are dropped: 1500 gives "录音_1970-01-01-00-00-01".
  const std::time_t seconds = static_cast<std::time_t>(unix_ms / 1000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d-%H-%M-%S", &utc);
  return std::string("录音_") + text;
}

RemuxResult remux_recording(const fs::path& from, const fs::path& to) {
  RemuxResult result;
  AVFormatContext* raw_in = nullptr;
  if (avformat_open_input(&raw_in, from.c_str(), nullptr, nullptr) < 0) return result;
  std::unique_ptr<AVFormatContext, InputCloser> in(raw_in);
  if (avformat_find_stream_info(in.get(), nullptr) < 0) return result;
  const int audio = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio < 0) return result;
  AVStream* source = in->streams[audio];

  AVFormatContext* raw_out = nullptr;
  // From here on a failure only clears writing. Reading goes on, so packets and seconds still
  // describe the source when no copy can be made.
  bool writing = avformat_alloc_output_context2(&raw_out, nullptr, "webm", nullptr) >= 0;
  std::unique_ptr<AVFormatContext, OutputCloser> out(raw_out);
  AVStream* target = writing ? avformat_new_stream(out.get(), nullptr) : nullptr;
  writing = target && avcodec_parameters_copy(target->codecpar, source->codecpar) >= 0;
  if (writing) {
    target->time_base = source->time_base;
    writing = avio_open(&out->pb, to.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out.get(), nullptr) >= 0;
  }

  waveform::PacketHandle packet(av_packet_alloc());
  std::int64_t end = 0;
  std::int64_t first = AV_NOPTS_VALUE;
  // Reading stops at the cut: a torn last cluster ends the copy.
  while (av_read_frame(in.get(), packet.get()) >= 0) {
    if (packet->stream_index == audio) {
      // Both ends are taken before the rescale below changes the packet, because seconds is worked
      // out in the source's time base.
      if (first == AV_NOPTS_VALUE && packet->pts != AV_NOPTS_VALUE) first = packet->pts;
      if (packet->pts != AV_NOPTS_VALUE) end = std::max(end, packet->pts + packet->duration);
      ++result.packets;
      if (writing) {
        // Writing the header may change the target's time base, so timestamps are converted for
        // each packet.
        av_packet_rescale_ts(packet.get(), source->time_base, target->time_base);
        packet->stream_index = target->index;
        writing = av_interleaved_write_frame(out.get(), packet.get()) >= 0;
      }
    }
    av_packet_unref(packet.get());
  }
  if (writing && result.packets > 0) writing = av_write_trailer(out.get()) >= 0;
  // Closing writes out what is still buffered, so a full disk can show up as late as this; copied
  // must wait for the result.
  if (writing && out->pb) writing = avio_closep(&out->pb) >= 0;
  result.copied = writing && result.packets > 0;
  // Without timestamps end is still 0 too, and the length comes out as 0.
  if (first == AV_NOPTS_VALUE) first = 0;
  // In a time base of 1/1000, a first packet at 100 and a last one at 4980 lasting 20 give 4900
  // units, or 4.9 seconds.
  result.seconds = static_cast<double>(end - first) * av_q2d(source->time_base);
  return result;
}

std::vector<RecoveredRecording> recover_cut_off_recordings(const fs::path& active) {
  std::vector<RecoveredRecording> recovered;
  const fs::path dir = store::media_root() / store::media_subfolder_for_kind(kRecordingKind);
  std::error_code ec;
  // Gathered before any work, since the loop below creates and removes files in the folder being
  // listed.
  std::vector<std::pair<fs::path, LeftoverFile>> leftovers;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const auto file = parse_leftover_name(entry.path().filename().string());
    if (file && !in_use(entry.path(), *file, active)) leftovers.emplace_back(entry.path(), *file);
  }
  for (const auto& [path, file] : leftovers) {
    if (file.kind != LeftoverFile::Kind::Recording) {
      store::remove_if_present(path);
      continue;
    }
    const fs::path copy = unfinished_path_for(path);
    const RemuxResult remuxed = remux_recording(path, copy);
    if (remuxed.packets == 0) {
      spdlog::warn("cut-off recording {} held no sound; removed", path.filename().string());
      store::remove_if_present(copy);
      store::remove_if_present(path);
      continue;
    }
    // Without room for a complete copy, the cut-off file itself is stored:
    // players read it up to the cut.
    if (!remuxed.copied) store::remove_if_present(copy);
    const fs::path& keep = remuxed.copied ? copy : path;
    try {
      const std::string name = recording_name_at(file.started_ms);
      const auto saved = store::publish_media_file(kRecordingKind, name + ".webm", keep);
      recovered.push_back(
          RecoveredRecording{name, {saved.media_path, saved.file_path, remuxed.seconds}, file.started_ms});
      // Without a copy, path itself was handed to the store, so there is no second file to remove.
      if (remuxed.copied) store::remove_if_present(path);
    } catch (const store::StoreError& e) {
      // Kept for another try.
      spdlog::warn("cut-off recording {} not stored: {}", path.filename().string(), e.what());
      if (remuxed.copied) store::remove_if_present(copy);
    }
  }
  return recovered;
}

}  // namespace pellow::recorder
