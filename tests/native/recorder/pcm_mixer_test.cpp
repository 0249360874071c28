// Mixing the microphone with the system sound: frames go out once both
// streams delivered them, summed and clipped; a stalled stream counts as
// silence past the allowed lag.
#include "recorder/pcm_mixer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pellow::recorder {
namespace {

struct Collected {
  std::vector<std::int16_t> samples;
  // The sink captures this, so the struct must stay in place and outlive the mixer; each test
  // declares it before its mixer. A frame is two interleaved samples.
  PcmMixer::Output sink() {
    return [this](const std::int16_t* s, std::size_t frames) { samples.insert(samples.end(), s, s + frames * 2); };
  }
};

TEST(PcmMixer, SumsWhatBothStreamsDeliveredAndClips) {
  Collected out;
  PcmMixer mixer(2, 100, out.sink());
  const std::vector<std::int16_t> a{100, -100, 30000, -30000, 1, 2};
  const std::vector<std::int16_t> b{5, 5, 10000, -10000};
  mixer.push(0, a.data(), 3);
  EXPECT_TRUE(out.samples.empty()) << "waits for the other stream";
  mixer.push(1, b.data(), 2);
  // Two frames are common to both streams, and the third of a waits. 30000 + 10000 = 40000 is cut
  // to 32767, and -40000 to -32768.
  EXPECT_EQ(out.samples, (std::vector<std::int16_t>{105, -95, 32767, -32768}));
  mixer.push(1, b.data(), 1);
  EXPECT_EQ(out.samples.size(), 6u);
  // The waiting frame {1, 2} pairs with the {5, 5} just pushed.
  EXPECT_EQ(out.samples[4], 6);
  EXPECT_EQ(out.samples[5], 7);
}

TEST(PcmMixer, AStalledStreamCountsAsSilencePastTheLag) {
  Collected out;
  PcmMixer mixer(2, 10, out.sink());
  const std::vector<std::int16_t> a(2 * 25, 7);
  mixer.push(0, a.data(), 25);
  // 25 frames less the lag of 10 leave 15.
  EXPECT_EQ(out.samples.size(), 2u * 15) << "all but the allowed lag goes out alone";
  for (auto v : out.samples) EXPECT_EQ(v, 7);
  mixer.clear();
  // Five frames are within the lag and send nothing by themselves; had the ten held frames
  // survived the clear, five would pair with these and the count would grow.
  mixer.push(1, a.data(), 5);
  EXPECT_EQ(out.samples.size(), 2u * 15) << "a cleared mixer holds nothing of before";
}

TEST(PcmMixer, AFlushAtTheEndKeepsWhatTheStreamAheadStillHeld) {
  Collected out;
  PcmMixer mixer(2, 10, out.sink());
  const std::vector<std::int16_t> a(2 * 8, 3);
  const std::vector<std::int16_t> b(2 * 2, 4);
  mixer.push(0, a.data(), 8);
  mixer.push(1, b.data(), 2);
  // The two shared frames give 3 + 4 = 7; the six ahead are within the lag of 10.
  EXPECT_EQ(out.samples.size(), 2u * 2);
  mixer.flush();
  ASSERT_EQ(out.samples.size(), 2u * 8) << "the six frames only one stream delivered go out too";
  EXPECT_EQ(out.samples.front(), 7);
  EXPECT_EQ(out.samples.back(), 3);
  mixer.flush();
  EXPECT_EQ(out.samples.size(), 2u * 8) << "nothing is sent twice";
}

}  // namespace
}  // namespace pellow::recorder
