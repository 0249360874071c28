/*
 * Takes staged files through writing or copying, syncing and publishing, once for each way of
 * staging. The checks look at the folder from outside: which names exist before publishing, after
 * it, and after a file is dropped unpublished. Errors must arrive as the caller's own exception
 * type.
 */
#include "support/staged_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_content.hpp"
#include "support/system_error_text.hpp"
#include "temp_folder.hpp"

namespace pellow::support {
namespace {
namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;

// The caller's own error type, as a subsystem would throw it.
struct CallerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Handed to StagedFile as its error handler; it must not return, so each reported error number
// leaves as a CallerError.
[[noreturn]] void throw_caller_error(int error_number) { throw CallerError(os_error_text(error_number)); }

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  // Directory order is unspecified, so the names are sorted before they are compared with a fixed
  // list.
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Both ways of staging: an unnamed file, and the hidden name used where the
// file system has no unnamed files.
class StagedFileTest : public ::testing::TestWithParam<StagedFile::Staging> {};

TEST_P(StagedFileTest, PublishesOnlyUnderAFreeNameAndLeavesNothingElse) {
  TempFolder dir;
  dir.write("taken.mp3", "earlier");
  {
    // The inner scope destroys the file before the folder is listed, so anything left by staging
    // would show up.
    StagedFile file(dir.path(), throw_caller_error, GetParam());
    file.write("new", 3);
    // Before publishing, the new content may appear only under a dot name, or not at all.
    for (const auto& name : names_in(dir.path())) EXPECT_TRUE(name == "taken.mp3" || name.front() == '.') << name;
    file.sync();
    // A taken name gives false instead of an exception, and the same file can still be published
    // under another name.
    EXPECT_FALSE(file.publish_as("taken.mp3"));
    EXPECT_TRUE(file.publish_as(dir.path() / "free.mp3")) << "a full path in the folder names it too";
  }
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"free.mp3", "taken.mp3"}));
  EXPECT_EQ(read_file(dir.path() / "free.mp3"), "new");
  EXPECT_EQ(read_file(dir.path() / "taken.mp3"), "earlier");
}

TEST_P(StagedFileTest, AnUnpublishedFileLeavesNoTrace) {
  TempFolder dir;
  {
    StagedFile file(dir.path(), throw_caller_error, GetParam());
    file.write("partial", 7);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_P(StagedFileTest, CopiesContentAndPermissions) {
  TempFolder dir;
  TempFolder sources;
  const fs::path source = sources.write("source.wav", std::string(300000, 'w'));
  // An unusual mode that default creation would hardly produce, so finding it on the copy shows it
  // was carried over.
  fs::permissions(source, fs::perms(0604));
  {
    StagedFile file(dir.path(), throw_caller_error, GetParam());
    file.copy_from(source);
    file.sync();
    ASSERT_TRUE(file.publish_as("copy.wav"));
  }
  EXPECT_EQ(read_file(dir.path() / "copy.wav"), std::string(300000, 'w'));
  EXPECT_EQ(fs::status(dir.path() / "copy.wav").permissions(), fs::perms(0604));
}

TEST_P(StagedFileTest, FailuresReadTheWayTheCallerAnswersThem) {
  TempFolder dir;
  try {
    // Opening happens in the constructor, so a missing folder fails here and not at the first
    // write.
    StagedFile file(dir.path() / "missing", throw_caller_error, GetParam());
    FAIL() << "no file can be staged in a missing folder";
  } catch (const CallerError& e) {
    EXPECT_STREQ(e.what(), "No such file or directory (os error 2)");
  }
  StagedFile file(dir.path(), throw_caller_error, GetParam());
  EXPECT_THROW(file.copy_from(dir.path() / "gone.wav"), CallerError);
}

INSTANTIATE_TEST_SUITE_P(Modes, StagedFileTest,
                         ::testing::Values(StagedFile::Staging::Unnamed, StagedFile::Staging::HiddenName),
                         [](const auto& info) {
                           // Test name suffixes may hold only letters, digits and underscores, and
                           // must differ from each other.
                           return std::string(info.param == StagedFile::Staging::Unnamed ? "Unnamed" : "HiddenName");
                         });

}  // namespace
}  // namespace pellow::support
