/*
 * Checks the choice of output for the program's streams and the decision whether a stream has to
 * move there. The target is the chosen output or, without a choice, the default; streams of other
 * programs are left alone.
 */
#include "audio_output/stream_router.hpp"

#include <gtest/gtest.h>

namespace pellow {
namespace {

TEST(StreamRouter, MovesOnlyOwnStreamsThatAreElsewhere) {
  StreamRouter router;
  EXPECT_FALSE(router.needs_move(true, "a")) << "no target while the default is unknown";
  router.set_default_output("a");
  router.choose("b");
  EXPECT_TRUE(router.needs_move(true, "a"));
  EXPECT_FALSE(router.needs_move(true, "b"));
  EXPECT_FALSE(router.needs_move(false, "a")) << "another program's stream stays where it is";
  EXPECT_TRUE(router.needs_move(true, "")) << "a stream on an output not listed yet";
}

TEST(StreamRouter, WithoutAChoiceFollowsTheDefault) {
  StreamRouter router;
  EXPECT_TRUE(router.set_default_output("a"));
  EXPECT_EQ(router.target(), "a");
  EXPECT_FALSE(router.set_default_output("a")) << "unchanged";
  EXPECT_TRUE(router.set_default_output("c"));
  EXPECT_TRUE(router.needs_move(true, "a"));
  router.choose("b");
  // The result tells whether the target changed, not whether the default did: with b chosen, the
  // new default d gives false.
  EXPECT_FALSE(router.set_default_output("d")) << "a chosen output does not follow the default";
  EXPECT_EQ(router.target(), "b");
}

TEST(StreamRouter, LosingTheChosenOutputFallsBackToTheDefault) {
  StreamRouter router;
  router.set_default_output("a");
  router.choose("b");
  EXPECT_FALSE(router.output_removed("c"));
  EXPECT_EQ(router.target(), "b");
  EXPECT_TRUE(router.output_removed("b"));
  // Losing b clears the choice itself, so from here on the router follows the default, which is a.
  EXPECT_EQ(router.chosen(), "");
  EXPECT_EQ(router.target(), "a");
  EXPECT_FALSE(router.output_removed("a")) << "the default going away is no lost choice";
}

}  // namespace
}  // namespace pellow
