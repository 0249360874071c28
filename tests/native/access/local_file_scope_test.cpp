/*
 * Checks which files a scope resolves after folders are allowed, using a real directory tree with
 * links in both directions. Decisions must follow the real path and whole folder names, not the
 * text of the path. A last test expands configured patterns to folders without touching the disk.
 */
#include "access/local_file_scope.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pellow {
namespace {
namespace fs = std::filesystem;

class LocalFileScopeTest : public ::testing::Test {
 protected:
  fs::path home;
  void SetUp() override {
    // The process id and test name keep parallel runs and tests from sharing a tree.
    home = fs::temp_directory_path() / ("scope-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same id may have left, since create_symlink fails on
    // an existing name.
    fs::remove_all(home);
    fs::create_directories(home / "media" / "sounds");
    fs::create_directories(home / "media-other");
    fs::create_directories(home / "secret");
    write(home / "media" / "sounds" / "a.mp3");
    write(home / "media" / "top.mp3");
    write(home / "media-other" / "b.mp3");
    write(home / "secret" / "key.txt");
    // The two links are opposites: this one sits inside media but points out, the next sits
    // outside but points in.
    fs::create_symlink(home / "secret" / "key.txt", home / "media" / "sounds" / "escape.mp3");
    fs::create_symlink(home / "media" / "sounds" / "a.mp3", home / "secret" / "inward.mp3");
  }
  void TearDown() override { fs::remove_all(home); }
  static void write(const fs::path& p) { std::ofstream(p) << "x"; }
};

TEST_F(LocalFileScopeTest, ServesOnlyInsideAllowedFolders) {
  LocalFileScope scope;
  // allow_directory returns an optional that is empty on success, so false here means the folder
  // was allowed.
  ASSERT_FALSE(scope.allow_directory(home / "media", true));
  struct Case {
    fs::path path;
    bool allowed;
  } cases[] = {
      {home / "media" / "sounds" / "a.mp3", true},
      {home / "media" / "top.mp3", true},
      {home / "secret" / "inward.mp3", true},  // a link from outside to a file inside: its real path is inside
      {home / "media" / "sounds" / ".." / ".." / "secret" / "key.txt", false},
      {home / "media" / "sounds" / "escape.mp3", false},  // a link that leaves the folder
      {home / "media-other" / "b.mp3", false},            // shares a prefix, not a folder boundary
      {home / "secret" / "key.txt", false},
      {home / "media" / "sounds", false},  // folders are not served
      {home / "media" / "missing.mp3", false},
      {fs::path("media/top.mp3"), false},  // relative paths never
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scope.resolve(c.path).has_value(), c.allowed) << c.path;
  }
}

TEST_F(LocalFileScopeTest, NonRecursiveFoldersServeDirectChildrenOnly) {
  LocalFileScope scope;
  ASSERT_FALSE(scope.allow_directory(home / "media", false));
  EXPECT_TRUE(scope.resolve(home / "media" / "top.mp3"));
  EXPECT_FALSE(scope.resolve(home / "media" / "sounds" / "a.mp3"));
}

TEST_F(LocalFileScopeTest, AllowingAMissingFolderFails) {
  LocalFileScope scope;
  // A value means failure, both for a missing path and for one that names a file; neither may
  // leave an entry behind.
  EXPECT_TRUE(scope.allow_directory(home / "nope", true).has_value());
  EXPECT_TRUE(scope.allow_directory(home / "media" / "top.mp3", true).has_value());
  EXPECT_TRUE(scope.allowed().empty());
}

TEST(ScopePatterns, ExpandToTheShellFolders) {
  ScopeFolders folders{"/d/app", "/d/local", fs::path("/r")};
  auto out = expand_scope_patterns({"$APPDATA/**", "$APPLOCALDATA/*", "$RESOURCE/**", "$HOME/**"}, folders);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], std::make_pair(fs::path("/d/app"), true));
  EXPECT_EQ(out[1], std::make_pair(fs::path("/d/local"), false));
  EXPECT_EQ(out[2], std::make_pair(fs::path("/r"), true));
}

}  // namespace
}  // namespace pellow
