#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "waveform/av_handles.hpp"

extern "C" {
#include <libavutil/audio_fifo.h>
}

namespace pellow::recorder {

// What the page captures: interleaved signed 16-bit samples at the rate and
// channel count the user chose.
struct PcmFormat {
  int sample_rate = 0;
  int channels = 0;
};

// Encodes captured PCM with libopus into a WebM file at `path`, at the chosen
// bit rate. The capture rate is resampled to the nearest Opus rate at or above
// it; the file's Opus header keeps the capture rate as the original one.
// Throws RecordingError with a text for the page.
class OpusWebmEncoder {
 public:
  OpusWebmEncoder(const std::filesystem::path& path, PcmFormat format, std::int64_t bitrate);
  ~OpusWebmEncoder();
  OpusWebmEncoder(const OpusWebmEncoder&) = delete;
  OpusWebmEncoder& operator=(const OpusWebmEncoder&) = delete;

  // `frames` frames of `format.channels` interleaved samples each.
  void append(const std::int16_t* samples, std::size_t frames);
  // Encodes what is left and completes the file; nothing may follow.
  void finish();

  // Frames received so far, at the capture rate.
  std::uint64_t frames_received() const { return frames_received_; }
  int encoder_sample_rate() const;

 private:
  struct FifoFreer {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
  };

  void open_output(const std::filesystem::path& path);
  void resample_into_fifo(const std::uint8_t* const* input, int frames);
  void encode_from_fifo(bool final_frame);
  void send_frame(const AVFrame* frame);
  void close_output() noexcept;

  PcmFormat format_;
  waveform::CodecHandle codec_;
  AVFormatContext* output_ = nullptr;  // owns its I/O context; closed by close_output
  AVStream* stream_ = nullptr;
  waveform::ResamplerHandle resampler_;
  std::unique_ptr<AVAudioFifo, FifoFreer> fifo_;
  waveform::FrameHandle frame_;
  waveform::PacketHandle packet_;
  std::int64_t next_pts_ = 0;
  std::uint64_t frames_received_ = 0;
  bool finished_ = false;
};

// The Opus rate a capture rate is encoded at.
int opus_rate_for(int capture_rate);

}  // namespace pellow::recorder
