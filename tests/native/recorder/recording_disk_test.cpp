// Nothing recorded is lost: a disk that fills up at the end or while
// recording (small tmpfs mounts), a save that fails, and a recorder killed
// mid-recording, whose cut-off file is recovered at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "private_pulse.hpp"
#include "recorder/recording_error.hpp"
#include "recorder/recording_files.hpp"
#include "recorder/recording_recovery.hpp"
#include "recorder/recording_session.hpp"
#include "test_files.hpp"

namespace pellow::recorder {
namespace {
namespace fs = std::filesystem;

constexpr int kRate = 48000;

// One second of a 440 Hz tone under loud noise: noise keeps the encoder at
// its full bit rate, so the file grows at a known pace; the tone is found again.
std::vector<std::int16_t> noisy_second(std::mt19937& random) {
  std::uniform_int_distribution<int> noise(-12000, 12000);
  std::vector<std::int16_t> out(kRate * 2);
  for (std::size_t i = 0; i < kRate; ++i) {
    const double tone = 12000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / kRate);
    out[2 * i] = out[2 * i + 1] = static_cast<std::int16_t>(tone + noise(random));
  }
  return out;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

unsigned long long free_bytes(const fs::path& dir) {
  struct statvfs info {};
  ::statvfs(dir.c_str(), &info);
  return static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
}

// Fills the disk until only `keep` bytes are free.
void fill_until(const fs::path& dir, unsigned long long keep) {
  const unsigned long long now = free_bytes(dir);
  if (now <= keep) return;
  std::ofstream filler(dir / "filler", std::ios::binary | std::ios::app);
  const std::string block(4096, 'x');
  for (unsigned long long left = now - keep; left >= block.size(); left -= block.size()) filler << block;
}

class RecordingDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(folder_.path()) / "disk";
    fs::create_directories(root_);
    ASSERT_EQ(::mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=2m"), 0) << "needs root for a small tmpfs";
    mounted_ = true;
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
  }

  fs::path recordings() const { return root_ / "pellow-desk" / "media" / "recordings"; }

  void expect_tone(const std::string& file, double seconds) {
    std::string errors;
    const auto samples = test::decode_mono(file, kRate, &errors);
    EXPECT_EQ(errors, "") << "a complete file";
    EXPECT_NEAR(samples.size() / double(kRate), seconds, 0.05);
    EXPECT_GT(test::tone_level(samples, kRate, 440, 0.1, seconds - 0.1), 0.1);
  }

  test::TempFolder folder_;
  fs::path root_;
  bool mounted_ = false;
  std::mt19937 random_{7};
};

TEST_F(RecordingDiskTest, AFullDiskAtTheEndStillSavesByNamingTheFileIntoPlace) {
  RecordingSession session(PcmFormat{kRate, 2}, 510000);
  for (int s = 0; s < 12; ++s) ASSERT_TRUE(session.append_samples(noisy_second(random_).data(), kRate));
  // Less room than the recording takes: a copy could not be written.
  fill_until(recordings(), 300 * 1024);
  ASSERT_LT(free_bytes(recordings()), fs::file_size(session.temporary_path()));
  const SavedRecording saved = session.finish("录音_满.webm");
  EXPECT_TRUE(saved.media_path.starts_with("recordings/")) << saved.media_path;
  EXPECT_TRUE(saved.media_path.ends_with("-录音_满.webm"));
  expect_tone(saved.file_path, 12.0);
  EXPECT_EQ(names_in(recordings()).size(), 2u) << "the filler and the recording, nothing hidden";
}

TEST_F(RecordingDiskTest, AFullDiskWhileRecordingKeepsWhatWasEncodedAsACompleteFile) {
  fill_until(root_, 1200 * 1024);
  RecordingSession session(PcmFormat{kRate, 2}, 510000);
  int seconds = 0;
  while (seconds < 60 && session.append_samples(noisy_second(random_).data(), kRate)) ++seconds;
  ASSERT_LT(seconds, 60) << "the disk filled up";
  EXPECT_TRUE(session.out_of_space());
  EXPECT_GT(seconds, 5);
  EXPECT_FALSE(session.append_samples(noisy_second(random_).data(), kRate)) << "nothing more is taken";
  const SavedRecording saved = session.finish("full.webm");
  EXPECT_NEAR(saved.duration_seconds, seconds, 1e-9);
  expect_tone(saved.file_path, seconds);
  for (const auto& name : names_in(recordings())) EXPECT_NE(name[0], '.') << name;
}

// The save is refused (the recordings folder cannot be written by the user
// the recorder runs as by then): the completed file stays for recovery.
TEST_F(RecordingDiskTest, AFailedSaveKeepsTheRecordingForRecovery) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::mt19937 random(5);
    RecordingSession session(PcmFormat{kRate, 2}, 128000);
    for (int s = 0; s < 3; ++s) session.append_samples(noisy_second(random).data(), kRate);
    fs::permissions(recordings(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    if (::setuid(65534) != 0) ::_exit(2);
    try {
      session.finish("ro.webm");
    } catch (const RecordingError& e) {
      const std::string text = e.what();
      ::_exit(text == std::string("录音保存失败：没有写入录音文件夹的权限") + kKeptForRecovery ? 0 : 3);
    }
    ::_exit(4);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::permissions(recordings(), fs::perms::owner_all, fs::perm_options::add);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the save fails with its reason in words and says the recording is kept";
  const auto recovered = recover_cut_off_recordings({});
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_NEAR(recovered[0].saved.duration_seconds, 3.0, 0.05) << "the whole recording";
  expect_tone(recovered[0].saved.file_path, recovered[0].saved.duration_seconds);
  EXPECT_EQ(names_in(recordings()).size(), 1u) << "nothing hidden is left";
}

// A recorder killed mid-recording leaves its hidden file; the next start
// stores what it holds under the recording's own name and clears the rest.
TEST_F(RecordingDiskTest, ARecordingCutOffByAKillIsRecoveredAndLeftoversCleared) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::mt19937 random(3);
    RecordingSession session(PcmFormat{kRate, 2}, 128000);
    for (int s = 0; s < 3; ++s) session.append_samples(noisy_second(random).data(), kRate);
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const auto left = names_in(recordings());
  ASSERT_EQ(left.size(), 2u) << "the hidden recording and its reserve";

  // A leftover without sound, and one of a process that still runs.
  std::ofstream(recordings() / temporary_recording_name(child, 1, 9)) << "not a recording";
  const std::string alive = temporary_recording_name(::getppid(), 2, 0);
  std::ofstream(recordings() / alive) << "someone else's";

  const auto recovered = recover_cut_off_recordings({});
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_TRUE(recovered[0].name.starts_with("录音_")) << recovered[0].name;
  EXPECT_TRUE(recovered[0].saved.media_path.ends_with(recovered[0].name + ".webm"));
  EXPECT_GE(recovered[0].saved.duration_seconds, 1.9) << "at most the last second is lost";
  expect_tone(recovered[0].saved.file_path, recovered[0].saved.duration_seconds);
  auto names = names_in(recordings());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{alive, fs::path(recovered[0].saved.file_path).filename().string()}));
  EXPECT_TRUE(recover_cut_off_recordings({}).empty()) << "recovered once";
}

}  // namespace
}  // namespace pellow::recorder
