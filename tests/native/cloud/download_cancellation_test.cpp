#include "cloud/download_cancellation.hpp"

#include <gtest/gtest.h>

namespace pellow::cloud {
namespace {

TEST(DownloadCancellation, ReachesARunningDownloadAndOneNotYetStarted) {
  DownloadCancellation downloads;
  const auto running = downloads.begin("a");
  const auto other = downloads.begin("b");
  downloads.cancel("a");
  EXPECT_TRUE(running->load());
  EXPECT_FALSE(other->load());
  // A cancel that arrives while the download still waits for a worker.
  downloads.cancel("c");
  EXPECT_TRUE(downloads.begin("c")->load());
  // Remembered once: a later download never reuses an id, but if it did it would run.
  downloads.end("c");
  EXPECT_FALSE(downloads.begin("c")->load());
}

TEST(DownloadCancellation, EarlyCancelsAreBounded) {
  DownloadCancellation downloads;
  for (int i = 0; i < 1000; ++i) downloads.cancel("gone-" + std::to_string(i));
  EXPECT_FALSE(downloads.begin("gone-0")->load());
  EXPECT_TRUE(downloads.begin("gone-999")->load());
}

}  // namespace
}  // namespace pellow::cloud
