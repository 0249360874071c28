/*
 * Checks creating, renaming and reading files on real files in the test's root folder.
 */
#include "store/posix_file.hpp"

#include <gtest/gtest.h>

#include "store/store_error.hpp"
#include "store_test_env.hpp"

namespace pellow::store {
namespace {
namespace fs = std::filesystem;
using testing::read_file;

using StorePosixFile = testing::StoreTest;

TEST_F(StorePosixFile, WritingAFreshFileNeverWritesThroughAnotherName) {
  testing::write_file(root() / "state.json", "keep me");
  // Both names now share one inode, so truncating through the .tmp name would empty state.json as
  // well. The new text has to go into a file of its own.
  fs::create_hard_link(root() / "state.json", root() / "state.json.tmp");
  write_new_file_synced(root() / "state.json.tmp", "new");
  EXPECT_EQ(read_file(root() / "state.json"), "keep me");
  EXPECT_EQ(read_file(root() / "state.json.tmp"), "new");
}

TEST_F(StorePosixFile, RenamingWithoutReplacingRefusesATakenName) {
  testing::write_file(root() / "a", "a");
  testing::write_file(root() / "b", "b");
  // A taken target is answered with false, not with an exception, and the source stays in place:
  // the next rename still needs "a".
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
