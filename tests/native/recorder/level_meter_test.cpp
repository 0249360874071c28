// The level spectrum the page's bars are drawn from: a tone lights the bins
// around its frequency only, silence lights none.
#include "recorder/level_meter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pellow::recorder {
namespace {

std::vector<std::int16_t> sine(double frequency, int rate, int channels, std::size_t frames, double amplitude) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = amplitude * 32767 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<std::int16_t>(v));
  }
  return out;
}

TEST(LevelMeter, AToneLightsItsOwnBins) {
  for (int channels : {1, 2}) {
    LevelMeter meter(channels);
    // 3 kHz at 48 kHz: bin 3000 / (48000 / 256) = 16.
    // Soft enough that no bin is cut at full scale.
    const auto samples = sine(3000, 48000, channels, 4800, 0.002);
    meter.add(samples.data(), 4800);
    const auto bins = meter.spectrum();
    const auto loudest = std::max_element(bins.begin(), bins.end()) - bins.begin();
    EXPECT_EQ(loudest, 16) << channels << " ch";
    EXPECT_GT(bins[16], 100);
    EXPECT_EQ(bins[60], 0) << "far from the tone";
  }
}

TEST(LevelMeter, SilenceAndAClearedMeterLightNothing) {
  LevelMeter meter(1);
  const std::vector<std::int16_t> silence(1000, 0);
  meter.add(silence.data(), silence.size());
  for (auto bin : meter.spectrum()) EXPECT_EQ(bin, 0);
  const auto tone = sine(1000, 48000, 1, 1000, 0.5);
  meter.add(tone.data(), tone.size());
  meter.clear();
  for (auto bin : meter.spectrum()) EXPECT_EQ(bin, 0);
}

}  // namespace
}  // namespace pellow::recorder
