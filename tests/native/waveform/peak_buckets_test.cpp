#include "waveform/peak_buckets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "waveform/mono_mixdown.hpp"

namespace pellow::waveform {
namespace {

TEST(PeakBuckets, EdgesOfTheSmoothingUseOnlyTheWeightsInside) {
  // A single 1 at each place shows the divisor used there: 7, 9, 10, 9, 7.
  const std::vector<float> one_at_start{1, 0, 0, 0, 0};
  EXPECT_FLOAT_EQ(smooth_once(one_at_start)[0], 4.0f / 7);
  EXPECT_FLOAT_EQ(smooth_once(one_at_start)[1], 2.0f / 9);
  EXPECT_FLOAT_EQ(smooth_once(one_at_start)[2], 1.0f / 10);
  const std::vector<float> one_in_middle{0, 0, 1, 0, 0};
  EXPECT_EQ(smooth_once(one_in_middle), (std::vector<float>{1.0f / 7, 2.0f / 9, 4.0f / 10, 2.0f / 9, 1.0f / 7}));
}

TEST(PeakBuckets, SmoothingReadsTheOldSeriesNotTheOneBeingWritten) {
  // Written in place, the second value would see the already smoothed first.
  const std::vector<float> ramp{1, 0, 0};
  const auto out = smooth_once(ramp);
  EXPECT_FLOAT_EQ(out[1], 2.0f / 8);
}

TEST(PeakBuckets, LoudestLevelIsTheLargerOfPeakAndScaledRms) {
  // A steady signal: RMS x 1.18 beats the peak.
  EXPECT_FLOAT_EQ(bucket_levels(std::vector<float>(100, 0.5f), 1)[0], 0.5f * 1.18f);
  // One spike among zeros: the peak wins.
  std::vector<float> spike(100, 0.0f);
  spike[40] = 0.9f;
  EXPECT_FLOAT_EQ(bucket_levels(spike, 1)[0], 0.9f);
}

TEST(PeakBuckets, LongBucketsVisitOnlyEveryStrideSample) {
  // 1000 samples in one bucket: stride 3, so index 1 is never looked at.
  std::vector<float> mono(1000, 0.0f);
  mono[1] = 1.0f;
  EXPECT_EQ(bucket_levels(mono, 1)[0], 0.0f);
  mono[3] = 0.25f;
  EXPECT_FLOAT_EQ(bucket_levels(mono, 1)[0], 0.25f);
}

TEST(PeakBuckets, FewerFramesThanBucketsRepeatEachFrame) {
  const std::vector<float> mono{0.1f, 0.8f};
  const auto levels = bucket_levels(mono, 4);
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(levels[0], levels[1]);
  EXPECT_EQ(levels[2], levels[3]);
  EXPECT_FLOAT_EQ(levels[3], 0.8f * 1.18f);
}

TEST(PeakBuckets, NotANumberNeverWinsAMaximum) {
  std::vector<float> mono(10, 0.5f);
  mono[0] = std::numeric_limits<float>::quiet_NaN();
  const float level = bucket_levels(mono, 1)[0];
  EXPECT_FALSE(std::isnan(level));
  EXPECT_FLOAT_EQ(level, 0.5f);
  const auto peaks = normalised_peaks({std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.5f});
  for (float p : peaks) EXPECT_FALSE(std::isnan(p));
}

TEST(PeakBuckets, SilenceAndNearSilenceGiveTheFloorUnsmoothed) {
  const float eps = std::numeric_limits<float>::epsilon();
  for (float loudest : {0.0f, eps}) {
    EXPECT_EQ(normalised_peaks({0.0f, loudest, 0.0f}), (std::vector<float>{0.04f, 0.04f, 0.04f})) << loudest;
  }
  // Just above the epsilon the signal is scaled up like any other.
  const auto quiet = normalised_peaks({0.0f, 0.0f, 0.0f, 0.0f, 2 * eps, 0.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_GT(quiet[4], 0.2f);
}

TEST(PeakBuckets, PeaksStayWithinTheFloorAndOne) {
  const auto peaks = normalised_peaks({0.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 0.0f});
  for (float p : peaks) {
    EXPECT_GE(p, 0.04f);
    EXPECT_LE(p, 1.0f);
  }
  EXPECT_FLOAT_EQ(peaks[5], 1.0f);  // four loud neighbours each side: still 1 after two passes
  EXPECT_LT(peaks[3], 1.0f);
}

TEST(MonoMixdown, MeansOfAbsoluteValuesPerFrame) {
  struct Case {
    std::vector<float> samples;
    std::size_t channels;
    std::vector<float> mono;
  };
  const Case cases[] = {
      {{0.5f, -0.5f, 0.25f, -0.25f}, 2, {0.5f, 0.25f}},  // opposite channels are not silence
      {{-0.3f, 0.6f}, 1, {0.3f, 0.6f}},
      {{0.2f, 0.4f, 0.6f, 1.0f}, 3, {0.4f, 1.0f}},  // a short last group keeps its own length
      {{0.7f}, 0, {0.7f}},                          // no channel count counts as one
      // Non-finite samples are silence.
      {{std::numeric_limits<float>::infinity(), 0.5f}, 2, {0.25f}},
      {{-std::numeric_limits<float>::infinity()}, 1, {0.0f}},
      {{std::numeric_limits<float>::quiet_NaN(), -0.4f}, 2, {0.2f}},
  };
  for (const auto& c : cases) {
    std::vector<float> mono{9.0f};  // appends, keeps what was there
    append_mono_means(c.samples.data(), c.samples.size(), c.channels, mono);
    ASSERT_EQ(mono.size(), c.mono.size() + 1);
    for (std::size_t i = 0; i < c.mono.size(); ++i) EXPECT_FLOAT_EQ(mono[i + 1], c.mono[i]);
  }
}

}  // namespace
}  // namespace pellow::waveform
