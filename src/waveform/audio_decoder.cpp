#include "waveform/audio_decoder.hpp"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "waveform/audio_file_input.hpp"
#include "waveform/av_handles.hpp"
#include "waveform/float_converter.hpp"
#include "waveform/mono_mixdown.hpp"
#include "waveform/mp3_info_tag.hpp"
#include "waveform/waveform_error.hpp"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

namespace pellow::waveform {
namespace {

constexpr char kProbePrefix[] = "failed to probe audio format: ";
constexpr char kDecoderPrefix[] = "failed to create audio decoder: ";
constexpr char kReadPrefix[] = "failed to read next audio packet: ";
constexpr char kDecodePrefix[] = "failed to decode audio packet: ";

// The containers the board takes audio from. Others are refused before they
// are opened: playlist and reference formats would make the demuxer open
// further files or network addresses named inside the file.
constexpr const char* kAudioContainers[] = {"wav", "aiff", "ogg", "matroska", "webm", "mov",
                                            "mp4", "m4a",  "caf", "aac",      "mp3",  "flac"};

// Decoders report bad data with AVERROR_INVALIDDATA or with codes of their
// own; those skip the packet. What remains says the decoder or the machine
// cannot go on at all.
bool is_fatal_decode_error(int rc) {
  return rc == AVERROR(ENOMEM) || rc == AVERROR_PATCHWELCOME || rc == AVERROR_BUG || rc == AVERROR_BUG2 ||
         rc == AVERROR_EXTERNAL || rc == AVERROR_EXPERIMENTAL || rc == AVERROR_UNKNOWN;
}

bool is_audio_container(const AVInputFormat& format) {
  // A demuxer name lists its aliases separated by commas ("mov,mp4,m4a,...").
  const std::string names = std::string(",") + format.name + ",";
  return std::any_of(std::begin(kAudioContainers), std::end(kAudioContainers),
                     [&](const char* n) { return names.find(std::string(",") + n + ",") != std::string::npos; });
}

FormatHandle open_container(const std::string& path, AVIOContext* io) {
  // Nothing to probe: say so rather than pass on a guess's failure.
  if (avio_size(io) == 0) throw WaveformError(std::string(kProbePrefix) + "the file is empty");
  const AVInputFormat* format = nullptr;
  // The file name is only a hint: its extension raises the score of matching formats.
  int rc = av_probe_input_buffer2(io, &format, path.c_str(), nullptr, 0, 0);
  if (rc < 0) throw WaveformError(kProbePrefix + av_error_text(rc));
  if (!format || !is_audio_container(*format)) throw WaveformError(std::string(kProbePrefix) + "unsupported format");

  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) throw WaveformError(kProbePrefix + av_error_text(AVERROR(ENOMEM)));
  raw->pb = io;
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  rc = avformat_open_input(&raw, path.c_str(), format, &options);  // frees `raw` on failure
  av_dict_free(&options);
  if (rc < 0) throw WaveformError(kProbePrefix + av_error_text(rc));
  return FormatHandle(raw);
}

// The first audio track whose codec is known, else the first audio track.
const AVStream* choose_track(const AVFormatContext& container) {
  const AVStream* first_audio = nullptr;
  for (unsigned i = 0; i < container.nb_streams; ++i) {
    const AVStream* s = container.streams[i];
    if (s->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (s->codecpar->codec_id != AV_CODEC_ID_NONE) return s;
    if (!first_audio) first_audio = s;
  }
  if (!first_audio) throw WaveformError("no audio track found in file");
  return first_audio;
}

CodecHandle open_decoder(const AVStream& track) {
  const AVCodec* codec = avcodec_find_decoder(track.codecpar->codec_id);
  if (!codec) throw WaveformError(std::string(kDecoderPrefix) + "unsupported codec");
  CodecHandle decoder(avcodec_alloc_context3(codec));
  if (!decoder) throw WaveformError(kDecoderPrefix + av_error_text(AVERROR(ENOMEM)));
  int rc = avcodec_parameters_to_context(decoder.get(), track.codecpar);
  if (rc >= 0) {
    decoder->pkt_timebase = track.time_base;
    rc = avcodec_open2(decoder.get(), codec, nullptr);
  }
  if (rc < 0) throw WaveformError(kDecoderPrefix + av_error_text(rc));
  return decoder;
}

class MonoCollector {
 public:
  MonoCollector(AVCodecContext& decoder, const AVStream& track, bool counts_whole_packets, std::uint64_t end_discard,
                const MonoSinkChooser& choose_sink)
      : decoder_(decoder),
        track_(track),
        counts_whole_packets_(counts_whole_packets),
        end_discard_(end_discard),
        choose_sink_(choose_sink),
        frame_(av_frame_alloc()) {
    if (!frame_) throw WaveformError(kDecodePrefix + av_error_text(AVERROR(ENOMEM)));
  }

  // The samples the first packet says the decoder drops at the start.
  void note_start_skip(const AVPacket& packet) {
    if (seen_first_packet_) return;
    seen_first_packet_ = true;
    std::size_t size = 0;
    const std::uint8_t* data = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (data && size >= 4) start_skip_ = AV_RL32(data);
  }

  // Feeds one packet (nullptr drains the decoder). Answers false once the
  // decoder has reached its end.
  bool feed(const AVPacket* packet) {
    const int rc = avcodec_send_packet(&decoder_, packet);
    if (rc == AVERROR_EOF) return false;
    if (rc < 0 && rc != AVERROR(EAGAIN)) {
      if (is_fatal_decode_error(rc)) throw WaveformError(kDecodePrefix + av_error_text(rc));
      return true;  // a corrupt packet: skip it
    }
    return drain();
  }

  DecodedLength length() const { return length_; }
  bool decoded_any() const { return decoded_any_; }

 private:
  bool drain() {
    for (;;) {
      const int rc = avcodec_receive_frame(&decoder_, frame_.get());
      if (rc == AVERROR(EAGAIN)) return true;
      if (rc == AVERROR_EOF) return false;
      if (rc < 0) {
        if (is_fatal_decode_error(rc)) throw WaveformError(kDecodePrefix + av_error_text(rc));
        continue;  // a corrupt frame: skip it
      }
      collect(*frame_);
      av_frame_unref(frame_.get());
    }
  }

  void collect(const AVFrame& frame) {
    const int rate = frame.sample_rate > 0 ? frame.sample_rate : decoder_.sample_rate;
    // Without a rate or channels the samples cannot be placed in time.
    if (rate <= 0 || frame.ch_layout.nb_channels <= 0) return;
    if (!sink_) sink_ = &choose_sink_(announced_frames(rate, frame.nb_samples));
    decoded_any_ = true;
    length_.sample_rate = static_cast<std::uint32_t>(rate);
    const auto channels = static_cast<std::size_t>(frame.ch_layout.nb_channels);
    const auto frames = static_cast<std::size_t>(std::max(0, frame.nb_samples));
    packet_mono_.clear();
    // Float samples, the usual output of lossy decoders, are read in place;
    // other formats are converted first.
    if (frame.format == AV_SAMPLE_FMT_FLTP) {
      append_planar_mono_means(reinterpret_cast<const float* const*>(frame.extended_data), frames, channels,
                               packet_mono_);
    } else if (frame.format == AV_SAMPLE_FMT_FLT) {
      append_mono_means(reinterpret_cast<const float*>(frame.extended_data[0]), frames * channels, channels,
                        packet_mono_);
    } else {
      const std::vector<float>& samples = converter_.convert(frame, kDecodePrefix);
      append_mono_means(samples.data(), samples.size(), channels, packet_mono_);
    }
    sink_->add(packet_mono_.data(), packet_mono_.size());
    length_.frames += packet_mono_.size();
  }

  // The track's length at the first packet's rate, less what gapless
  // trimming removes; 0 when the container gives no length.
  std::uint64_t announced_frames(int rate, int packet_frames) const {
    std::int64_t frames = 0;
    if (counts_whole_packets_ && track_.nb_frames > 0) {
      // The decoder gives every packet whole, whatever the edit list says.
      frames = track_.nb_frames * packet_frames;
    } else if (track_.duration != AV_NOPTS_VALUE && track_.duration > 0) {
      frames = av_rescale_q(track_.duration, track_.time_base, AVRational{1, rate});
    }
    if (frames <= 0) return 0;
    const std::int64_t trimmed = frames - static_cast<std::int64_t>(start_skip_ + end_discard_);
    return trimmed > 0 ? static_cast<std::uint64_t>(trimmed) : 0;
  }

  AVCodecContext& decoder_;
  const AVStream& track_;
  const bool counts_whole_packets_;
  const std::uint64_t end_discard_;
  const MonoSinkChooser& choose_sink_;
  FrameHandle frame_;
  FloatConverter converter_;
  std::vector<float> packet_mono_;
  MonoSink* sink_ = nullptr;
  DecodedLength length_;
  std::uint64_t start_skip_ = 0;
  bool seen_first_packet_ = false;
  bool decoded_any_ = false;
};

bool at_end_of_input(int rc, const AVFormatContext& container) {
  // A file cut short reads as its end, not as a failure.
  return rc == AVERROR_EOF || (container.pb && avio_feof(container.pb));
}

}  // namespace

DecodedLength decode_audio_samples(const std::string& path, const MonoSinkChooser& choose_sink) {
  // Broken user files are answered to the page; FFmpeg's own chatter about
  // them on standard error helps nobody.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  AudioFileInput input(path);
  FormatHandle container = open_container(path, input.io());
  const AVStream* track = choose_track(*container);
  CodecHandle decoder = open_decoder(*track);
  const std::uint64_t end_discard = track->codecpar->codec_id == AV_CODEC_ID_MP3 ? mp3_end_discard(input.head()) : 0;
  // An AAC track's length in MP4 leaves out the end its edit list cuts,
  // which the decoder still gives: every packet whole, one frame size each.
  const bool whole_aac_packets = track->codecpar->codec_id == AV_CODEC_ID_AAC &&
                                 std::string_view(container->iformat->name).find("mp4") != std::string_view::npos;
  MonoCollector collector(*decoder, *track, whole_aac_packets, end_discard, choose_sink);
  PacketHandle packet(av_packet_alloc());
  if (!packet) throw WaveformError(kReadPrefix + av_error_text(AVERROR(ENOMEM)));

  bool decoding = true;
  while (decoding) {
    const int rc = av_read_frame(container.get(), packet.get());
    if (rc < 0) {
      if (at_end_of_input(rc, *container)) break;
      throw WaveformError(kReadPrefix + av_error_text(rc));
    }
    if (packet->stream_index == track->index) {
      collector.note_start_skip(*packet);
      decoding = collector.feed(packet.get());
    }
    av_packet_unref(packet.get());
  }
  // Decoders that hold frames back give them up when drained.
  if (decoding) collector.feed(nullptr);

  if (!collector.decoded_any()) throw WaveformError("unable to determine audio sample rate");
  const DecodedLength length = collector.length();
  if (length.frames == 0) throw WaveformError("no decodable audio samples found");
  return length;
}

}  // namespace pellow::waveform
