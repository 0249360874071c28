#include <gtest/gtest.h>

#include "store/posix_file.hpp"
#include "store/store_error.hpp"
#include "store_test_env.hpp"

namespace pellow::store {
namespace {
namespace fs = std::filesystem;
using testing::files_under;
using testing::read_file;

class StoreStagedFile : public testing::StoreTest, public ::testing::WithParamInterface<StagedFile::Staging> {};

TEST_P(StoreStagedFile, PublishesOnlyUnderAFreeNameAndLeavesNothingElse) {
  const fs::path dir = root() / "media";
  fs::create_directories(dir);
  testing::write_file(dir / "taken.mp3", "earlier");
  {
    StagedFile file(dir, GetParam());
    file.write("new", 3);
    file.sync();
    EXPECT_FALSE(file.publish_as("taken.mp3"));
    EXPECT_TRUE(file.publish_as("free.mp3"));
  }
  const std::vector<std::pair<std::string, std::string>> expected = {{"free.mp3", "new"}, {"taken.mp3", "earlier"}};
  EXPECT_EQ(files_under(dir), expected);
}

TEST_P(StoreStagedFile, AnUnpublishedFileLeavesNoTrace) {
  const fs::path dir = root() / "media";
  fs::create_directories(dir);
  {
    StagedFile file(dir, GetParam());
    file.write("partial", 7);
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_P(StoreStagedFile, CopiesContentAndPermissions) {
  const fs::path dir = root() / "media";
  fs::create_directories(dir);
  testing::write_file(root() / "source.wav", std::string(300000, 'w'));
  fs::permissions(root() / "source.wav", fs::perms(0604));
  {
    StagedFile file(dir, GetParam());
    file.copy_from(root() / "source.wav");
    file.sync();
    ASSERT_TRUE(file.publish_as("copy.wav"));
  }
  EXPECT_EQ(read_file(dir / "copy.wav"), std::string(300000, 'w'));
  EXPECT_EQ(fs::status(dir / "copy.wav").permissions(), fs::perms(0604));
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreStagedFile,
                         ::testing::Values(StagedFile::Staging::Unnamed, StagedFile::Staging::HiddenName),
                         [](const auto& info) {
                           return std::string(info.param == StagedFile::Staging::Unnamed ? "Unnamed" : "HiddenName");
                         });

using StorePosixFile = testing::StoreTest;

TEST_F(StorePosixFile, WritingAFreshFileNeverWritesThroughAnotherName) {
  testing::write_file(root() / "state.json", "keep me");
  fs::create_hard_link(root() / "state.json", root() / "state.json.tmp");
  write_new_file_synced(root() / "state.json.tmp", "new");
  EXPECT_EQ(read_file(root() / "state.json"), "keep me");
  EXPECT_EQ(read_file(root() / "state.json.tmp"), "new");
}

TEST_F(StorePosixFile, RenamingWithoutReplacingRefusesATakenName) {
  testing::write_file(root() / "a", "a");
  testing::write_file(root() / "b", "b");
  EXPECT_FALSE(rename_without_replacing(root() / "a", root() / "b"));
  EXPECT_EQ(read_file(root() / "b"), "b");
  EXPECT_TRUE(rename_without_replacing(root() / "a", root() / "c"));
  EXPECT_EQ(read_file(root() / "c"), "a");
  EXPECT_FALSE(fs::exists(root() / "a"));
}

TEST_F(StorePosixFile, ReadingAMissingFileAnswersTheSystemText) {
  try {
    read_whole_file(root() / "missing.json");
    FAIL();
  } catch (const StoreError& e) {
    EXPECT_EQ(std::string(e.what()), "No such file or directory");
  }
}

}  // namespace
}  // namespace pellow::store
