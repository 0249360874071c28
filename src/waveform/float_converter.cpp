/*
 * Converts frames to interleaved floats with a libswresample context that is kept between calls.
 * Each conversion first compares the frame's format, rate and layout with the remembered ones and
 * rebuilds the context only on a difference.
 */
#include "waveform/float_converter.hpp"

#include <cstring>
#include <string>

#include "waveform/waveform_error.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

namespace pellow::waveform {

std::string av_error_text(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

FloatConverter::~FloatConverter() { av_channel_layout_uninit(&layout_); }

void FloatConverter::configure(const AVFrame& frame, const char* error_prefix) {
  if (resampler_ && format_ == frame.format && rate_ == frame.sample_rate &&
      av_channel_layout_compare(&layout_, &frame.ch_layout) == 0)
    return;
  // The old state is dropped first, so if the set-up below throws, resampler_ stays null and the
  // next call builds afresh.
  resampler_.reset();
  av_channel_layout_uninit(&layout_);
  format_ = -1;

  SwrContext* raw = nullptr;
  // This FFmpeg declares the layouts without const; they are only read.
  auto* layout = const_cast<AVChannelLayout*>(&frame.ch_layout);
  int rc = swr_alloc_set_opts2(&raw, layout, AV_SAMPLE_FMT_FLT, frame.sample_rate, layout,
                               static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
  // Takes ownership before rc is looked at, so a context whose initialisation fails is freed by
  // the throw.
  ResamplerHandle resampler(raw);
  if (rc >= 0) rc = swr_init(resampler.get());
  if (rc < 0) throw WaveformError(error_prefix + av_error_text(rc));

  resampler_ = std::move(resampler);
  format_ = frame.format;
  rate_ = frame.sample_rate;
  av_channel_layout_copy(&layout_, &frame.ch_layout);
}

const std::vector<float>& FloatConverter::convert(const AVFrame& frame, const char* error_prefix) {
  const int channels = frame.ch_layout.nb_channels;
  // Counts single values, not frames: 1024 stereo frames need 2048 floats.
  const std::size_t count = static_cast<std::size_t>(frame.nb_samples) * static_cast<std::size_t>(channels);
  samples_.resize(count);
  if (count == 0) return samples_;
  if (frame.format == AV_SAMPLE_FMT_FLT) {
    // Already what is wanted: copy, no converter.
    std::memcpy(samples_.data(), frame.extended_data[0], count * sizeof(float));
    return samples_;
  }
  configure(frame, error_prefix);
  auto* out = reinterpret_cast<std::uint8_t*>(samples_.data());
  // Interleaved output has a single plane, so the address of one pointer is enough. Input comes
  // from extended_data, which also reaches planar channels beyond the fixed data array.
  const int done = swr_convert(resampler_.get(), &out, frame.nb_samples,
                               const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
  if (done < 0) throw WaveformError(error_prefix + av_error_text(done));
  // swr_convert answers frames per channel, so the vector is cut to that number times the
  // channels.
  samples_.resize(static_cast<std::size_t>(done) * static_cast<std::size_t>(channels));
  return samples_;
}

}  // namespace pellow::waveform
