/*
 * Keeps the latest 256 samples in a ring and computes their spectrum only when asked, so adding
 * sound stays cheap. It has no lock of its own; CaptureRecording calls it with its mutex held.
 */
#include "recorder/level_meter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellow::recorder {
namespace {

constexpr double kMinDb = -100.0;
constexpr double kMaxDb = -30.0;

}  // namespace

void LevelMeter::add(const std::int16_t* samples, std::size_t frames) {
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0;
    for (std::size_t c = 0; c < channels_; ++c) sum += samples[f * channels_ + c];
    // Averages the channels and scales to -1..1: a stereo pair of 16384 and 0 gives 0.25.
    ring_[next_] = sum / static_cast<float>(channels_) / 32768.0f;
    next_ = (next_ + 1) % kWindow;
  }
}

std::array<std::uint8_t, LevelMeter::kBins> LevelMeter::spectrum() const {
  constexpr double two_pi = 2 * std::numbers::pi;
  std::array<double, kWindow> windowed{};
  for (std::size_t i = 0; i < kWindow; ++i) {
    const double x = static_cast<double>(i) / kWindow;
    const double blackman = 0.42 - 0.5 * std::cos(two_pi * x) + 0.08 * std::cos(2 * two_pi * x);
    // `next_` is the slot to be overwritten next, hence the oldest sample, so reading from there
    // restores time order.
    windowed[i] = ring_[(next_ + i) % kWindow] * blackman;
  }
  std::array<std::uint8_t, kBins> out{};
  for (std::size_t k = 0; k < kBins; ++k) {
    double re = 0, im = 0;
    for (std::size_t n = 0; n < kWindow; ++n) {
      const double angle = two_pi * static_cast<double>(k * n) / kWindow;
      re += windowed[n] * std::cos(angle);
      im -= windowed[n] * std::sin(angle);
    }
    const double magnitude = std::sqrt(re * re + im * im) / kWindow;
    // Silence has magnitude 0, whose logarithm is minus infinity; it is set to the lowest level
    // instead.
    const double db = magnitude > 0 ? 20 * std::log10(magnitude) : kMinDb;
    // For example -65 dB lies halfway: 35 / 70 * 255 = 127.5, stored as 127.
    out[k] = static_cast<std::uint8_t>(std::clamp((db - kMinDb) / (kMaxDb - kMinDb) * 255.0, 0.0, 255.0));
  }
  return out;
}

void LevelMeter::clear() {
  ring_.fill(0);
  next_ = 0;
}

}  // namespace pellow::recorder
