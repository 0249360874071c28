/*
 * Checks that a bundle is written out of sight and gets its final name in one step, once complete.
 * A test opens a staged file in a temporary folder, writes through a std::ostream, calls finish()
 * and then publish_as(), and looks at what the folder holds. The tests run once for each way of
 * staging.
 */
#include "share/staged_bundle_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "share/share_error.hpp"
#include "share_test_support.hpp"

namespace pellow::share {
namespace {
namespace fs = std::filesystem;
using testing::folder_entries;
using testing::read_file;

using Staging = StagedBundleFile::Staging;

// Both ways of staging: an unnamed file, and the hidden name used where the
// file system has no unnamed files.
class StagedBundleFileTest : public ::testing::TestWithParam<Staging> {};

TEST_P(StagedBundleFileTest, HasNoVisibleNameUntilPublishedAndThenTheWholeContent) {
  testing::TempDir dir;
  // Three full buffers and five bytes more, so the content has to pass through the buffer several
  // times and leaves a partly filled one for the end.
  const std::string content = testing::pseudo_random_bytes(3 * StagedBundleFile::kBufferBytes + 5, 1);
  {
    StagedBundleFile file(dir.path(), GetParam());
    std::ostream out(&file);
    out.write(content.data(), 10);
    out.write(content.data() + 10, static_cast<std::streamsize>(content.size() - 10));
    out.flush();
    // The unnamed mode may list nothing at all here, while the hidden mode may show a name, which
    // must start with a dot.
    for (const auto& name : folder_entries(dir.path())) EXPECT_EQ(name.front(), '.') << name;
    file.finish();
    ASSERT_TRUE(file.publish_as(dir.path() / "done.pellow"));
  }
  // Looked at after the file object is gone, so a leftover staging name would show up beside the
  // published one.
  EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"done.pellow"});
  EXPECT_EQ(read_file(dir.path() / "done.pellow"), content);
}

TEST_P(StagedBundleFileTest, ANameTakenWhileWritingIsNotReplaced) {
  // Another program (or a second export) may create the name after the checks.
  testing::TempDir dir;
  StagedBundleFile file(dir.path(), GetParam());
  std::ostream(&file) << "new bundle";
  file.finish();
  std::ofstream(dir.path() / "race.pellow") << "first";
  // A taken name is answered with false, not an exception, and the staged content stays usable for
  // another name.
  EXPECT_FALSE(file.publish_as(dir.path() / "race.pellow"));
  EXPECT_EQ(read_file(dir.path() / "race.pellow"), "first");
  EXPECT_TRUE(file.publish_as(dir.path() / "other.pellow")) << "the file can still take another name";
  EXPECT_EQ(read_file(dir.path() / "other.pellow"), "new bundle");
}

TEST_P(StagedBundleFileTest, AnUnpublishedFileLeavesNothingBehind) {
  testing::TempDir dir;
  {
    // finish() alone publishes nothing; leaving the scope must discard even a completed file.
    StagedBundleFile file(dir.path(), GetParam());
    std::ostream(&file) << "abandoned";
    file.finish();
  }
  EXPECT_TRUE(folder_entries(dir.path()).empty());
}

TEST_P(StagedBundleFileTest, AMissingFolderAnswersTheSystemText) {
  testing::TempDir dir;
  try {
    // The folder is opened by the constructor, so the error arises before anything is written.
    StagedBundleFile file(dir.path() / "missing", GetParam());
    FAIL() << "no file can be staged in a missing folder";
  } catch (const ShareError& e) {
    EXPECT_STREQ(e.what(), "No such file or directory (os error 2)");
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StagedBundleFileTest, ::testing::Values(Staging::Unnamed, Staging::HiddenName),
                         [](const auto& info) { return info.param == Staging::Unnamed ? "Unnamed" : "HiddenName"; });

}  // namespace
}  // namespace pellow::share
