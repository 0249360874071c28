/*
 * Pins the conditions that must hold together before a stream is set to full volume: it is the
 * program's own, it is new, and its kind is exactly "webaudio".
 */
#include "audio_output/stream_volume_reset.hpp"

#include <gtest/gtest.h>

namespace pellow {
namespace {

TEST(StreamVolumeReset, OnlyOurNewAudioGraphStreams) {
  EXPECT_TRUE(needs_full_volume(true, true, "webaudio"));
  EXPECT_FALSE(needs_full_volume(false, true, "webaudio")) << "another program's stream";
  EXPECT_FALSE(needs_full_volume(true, false, "webaudio")) << "a later change, e.g. in a mixer";
  EXPECT_FALSE(needs_full_volume(true, true, "music")) << "a media element's stream carries its volume";
  EXPECT_FALSE(needs_full_volume(true, true, ""));
}

}  // namespace
}  // namespace pellow
