/*
 * Turns 16-bit PCM into an Opus stream in a WebM file, written while the recording goes on.
 * Samples pass through a resampler into a FIFO, which cuts them into the encoder's frame size; the
 * encoded packets go straight to the muxer. The constructor sets up the whole chain and writes the
 * file header. finish() drains the stages in the same order and writes the trailer, after which
 * append() is refused.
 */
#include "recorder/opus_webm_encoder.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "recorder/failure_reason.hpp"
#include "recorder/recording_error.hpp"
#include "waveform/float_converter.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace pellow::recorder {
namespace {

constexpr char kEncoderName[] = "libopus";
constexpr char kEncodeFailed[] = "录音编码失败：";
// Has to stay ascending: opus_rate_for takes the first rate that is high enough.
constexpr std::array<int, 5> kOpusRates = {8000, 12000, 16000, 24000, 48000};
// Where the Opus identification header keeps the input's original rate.
constexpr std::size_t kOpusHeadRateOffset = 12;
constexpr char kClusterMs[] = "1000";

[[noreturn]] void fail(int code) {
  throw RecordingError(kEncodeFailed + failure_reason(waveform::av_error_text(code)));
}

void check(int code) {
  if (code < 0) fail(code);
}

}  // namespace

// Picks the lowest Opus rate that loses nothing: 44100 gives 48000 and 16000 stays. Above 48000,
// as with 96000, the highest rate is used and the sound is sampled down.
int opus_rate_for(int capture_rate) {
  for (int rate : kOpusRates)
    if (rate >= capture_rate) return rate;
  return kOpusRates.back();
}

OpusWebmEncoder::OpusWebmEncoder(const std::filesystem::path& path, PcmFormat format, std::int64_t bitrate)
    : format_(format) {
  if (format.channels < 1 || format.channels > 2 || format.sample_rate < 8000 || format.sample_rate > 192000)
    throw RecordingError("不支持的录音格式：" + std::to_string(format.sample_rate) + " Hz, " +
                         std::to_string(format.channels) + " ch");
  const AVCodec* codec = avcodec_find_encoder_by_name(kEncoderName);
  if (!codec) throw RecordingError("当前程序缺少 Opus 录音编码器。");

  codec_.reset(avcodec_alloc_context3(codec));
  if (!codec_) fail(AVERROR(ENOMEM));
  AVCodecContext& c = *codec_;
  av_channel_layout_default(&c.ch_layout, format.channels);
  c.sample_rate = opus_rate_for(format.sample_rate);
  c.sample_fmt = AV_SAMPLE_FMT_FLT;
  c.bit_rate = bitrate;
  // One tick is one sample at the encoder's rate, so timestamps are plain sample counts.
  c.time_base = AVRational{1, c.sample_rate};
  // Constrained VBR stays close to the chosen rate whatever is recorded.
  av_opt_set(c.priv_data, "vbr", "constrained", 0);

  // The output is opened before the codec because the container decides whether the encoder must
  // supply a global header, and that flag has to be set before avcodec_open2.
  open_output(path);
  if (output_->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(&c, codec, nullptr));
  // Writes the capture rate over the encoder's own, low byte first: 44100 is 0xAC44 and becomes 44
  // AC 00 00. This must come before the parameters are copied to the stream, or the file would
  // keep the old value.
  if (c.extradata && static_cast<std::size_t>(c.extradata_size) >= kOpusHeadRateOffset + 4) {
    const auto rate = static_cast<std::uint32_t>(format.sample_rate);
    for (int i = 0; i < 4; ++i) c.extradata[kOpusHeadRateOffset + i] = static_cast<std::uint8_t>(rate >> (8 * i));
  }
  check(avcodec_parameters_from_context(stream_->codecpar, &c));
  stream_->time_base = c.time_base;
  // Short clusters, each on the disk as soon as it is complete: a recording
  // cut off by a crash loses at most its last second.
  output_->flush_packets = 1;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "cluster_time_limit", kClusterMs, 0);
  const int header = avformat_write_header(output_, &options);
  // Freed before the result is checked, since check() throws and would skip it.
  av_dict_free(&options);
  check(header);

  SwrContext* raw = nullptr;
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, format.channels);
  // The layout is the same on both sides: only the sample format and the rate are converted.
  int rc = swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_FLT, c.sample_rate, &layout, AV_SAMPLE_FMT_S16,
                               format.sample_rate, 0, nullptr);
  av_channel_layout_uninit(&layout);
  resampler_.reset(raw);
  check(rc);
  check(swr_init(resampler_.get()));

  // Room for four frames to begin with; the FIFO grows by itself when more is written.
  fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLT, format.channels, c.frame_size > 0 ? c.frame_size * 4 : 4096));
  frame_.reset(av_frame_alloc());
  packet_.reset(av_packet_alloc());
  if (!fifo_ || !frame_ || !packet_) fail(AVERROR(ENOMEM));
}

OpusWebmEncoder::~OpusWebmEncoder() { close_output(); }

int OpusWebmEncoder::encoder_sample_rate() const { return codec_->sample_rate; }

void OpusWebmEncoder::open_output(const std::filesystem::path& path) {
  // The format is given by name, so the path's extension plays no part.
  check(avformat_alloc_output_context2(&output_, nullptr, "webm", nullptr));
  stream_ = avformat_new_stream(output_, nullptr);
  if (!stream_) fail(AVERROR(ENOMEM));
  check(avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE));
}

void OpusWebmEncoder::close_output() noexcept {
  // Makes a second call harmless: finish() closes the output and the destructor calls this again.
  if (!output_) return;
  if (output_->pb) avio_closep(&output_->pb);
  avformat_free_context(output_);
  output_ = nullptr;
}

void OpusWebmEncoder::append(const std::int16_t* samples, std::size_t frames) {
  if (finished_) throw RecordingError("录音已经结束。");
  if (frames == 0) return;
  frames_received_ += frames;
  const auto* input = reinterpret_cast<const std::uint8_t*>(samples);
  resample_into_fifo(&input, static_cast<int>(frames));
  encode_from_fifo(false);
}

// Converts `frames` input frames and queues the result. A null input with 0 frames drains what the
// resampler has held back.
void OpusWebmEncoder::resample_into_fifo(const std::uint8_t* const* input, int frames) {
  const int room = swr_get_out_samples(resampler_.get(), frames);
  if (room <= 0) return;
  std::vector<float> converted(static_cast<std::size_t>(room) * static_cast<std::size_t>(format_.channels));
  auto* out = reinterpret_cast<std::uint8_t*>(converted.data());
  const int done = swr_convert(resampler_.get(), &out, room, const_cast<const std::uint8_t**>(input), frames);
  check(done);
  // Nothing may come out yet, as the resampler can hold a short input until more arrives.
  if (done == 0) return;
  void* planes[] = {converted.data()};
  if (av_audio_fifo_write(fifo_.get(), planes, done) < done) fail(AVERROR(ENOMEM));
}

void OpusWebmEncoder::encode_from_fifo(bool final_frame) {
  const int frame_size = codec_->frame_size;
  // With a frame size of 960, 2400 queued samples give two frames and leave 480 for the next call.
  // With `final_frame` those 480 go out as a shorter frame, which the encoder accepts only as the
  // last one.
  while (av_audio_fifo_size(fifo_.get()) >= frame_size || (final_frame && av_audio_fifo_size(fifo_.get()) > 0)) {
    const int count = std::min(frame_size, av_audio_fifo_size(fifo_.get()));
    // Drops the previous buffer, which the encoder may still reference, and resets the fields, so
    // they are all set again below.
    av_frame_unref(frame_.get());
    frame_->nb_samples = count;
    frame_->format = AV_SAMPLE_FMT_FLT;
    frame_->sample_rate = codec_->sample_rate;
    check(av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout));
    check(av_frame_get_buffer(frame_.get(), 0));
    if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), count) < count) fail(AVERROR(EIO));
    frame_->pts = next_pts_;
    next_pts_ += count;
    send_frame(frame_.get());
  }
}

// Sends one frame (null flushes) and writes every packet the encoder answers.
void OpusWebmEncoder::send_frame(const AVFrame* frame) {
  check(avcodec_send_frame(codec_.get(), frame));
  for (;;) {
    const int rc = avcodec_receive_packet(codec_.get(), packet_.get());
    // Neither code is a failure: the encoder wants more input, or it has been flushed completely.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
    check(rc);
    // Writing the header may have changed the stream's time base. From 1/48000 to 1/1000, a time
    // of 960 becomes 20.
    av_packet_rescale_ts(packet_.get(), codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    check(av_interleaved_write_frame(output_, packet_.get()));
  }
}

void OpusWebmEncoder::finish() {
  if (finished_) return;
  // Set before the work starts, so if a step below throws, another finish() does nothing and
  // append() stays refused.
  finished_ = true;
  resample_into_fifo(nullptr, 0);  // what the resampler still holds
  encode_from_fifo(true);          // the last, shorter frame
  send_frame(nullptr);
  check(av_write_trailer(output_));
  // Closed here rather than in close_output(), which ignores the result: the last buffered bytes
  // are written now, and a full disk may show only at this point. The code is checked after the
  // rest has been released.
  const int rc = avio_closep(&output_->pb);
  close_output();
  check(rc);
}

}  // namespace pellow::recorder
