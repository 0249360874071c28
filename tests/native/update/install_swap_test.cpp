/*
 * Drives install_staged_files over a throwaway installation whose staging and keep folders lie
 * inside the install root itself. The fixture lays down an old program and one resource; each test
 * stages new files, passes their relative paths in a list and reads the root back. One test
 * expects a full swap, the other an UpdateError with the old state restored.
 */
#include "update/install_swap.hpp"

#include <gtest/gtest.h>

#include "update/update_error.hpp"
#include "update_test_env.hpp"

namespace pellow {
namespace {

using namespace pellow::testing;

class InstallSwap : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(staged);
    fs::create_directories(keep);
    write_file(root / "pellow-desk", "old program", fs::perms(0755));
    write_file(root / "resources/a.txt", "old a");
  }

  TempDir dir;
  // Members are initialised in declaration order, so dir must stay above root, and root above the
  // two folders built from it.
  fs::path root = dir.path() / "install";
  fs::path staged = root / ".work/new";
  fs::path keep = root / ".work/old";
};

TEST_F(InstallSwap, ReplacesAndAddsFiles) {
  write_file(staged / "pellow-desk", "new program", fs::perms(0755));
  write_file(staged / "resources/a.txt", "new a");
  write_file(staged / "added/deep/b.txt", "new b");
  install_staged_files(root, staged, keep, {"pellow-desk", "resources/a.txt", "added/deep/b.txt"});
  EXPECT_EQ(read_file(root / "pellow-desk"), "new program");
  EXPECT_EQ(read_file(root / "resources/a.txt"), "new a");
  EXPECT_EQ(read_file(root / "added/deep/b.txt"), "new b");
  // The content alone would not show a lost mode: a program put in place without its execute bit
  // could not be started.
  EXPECT_EQ(fs::status(root / "pellow-desk").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

TEST_F(InstallSwap, AFailurePutsEveryFileBack) {
  // The last file cannot go in: a folder stands where it belongs.
  fs::create_directories(root / "blocked");
  write_file(staged / "pellow-desk", "new program");
  write_file(staged / "added/b.txt", "new b");
  write_file(staged / "blocked", "a file");
  try {
    install_staged_files(root, staged, keep, {"pellow-desk", "added/b.txt", "blocked"});
    FAIL() << "installed over a folder";
  } catch (const UpdateError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot replace the folder"), std::string::npos) << e.what();
  }
  EXPECT_EQ(read_file(root / "pellow-desk"), "old program");
  EXPECT_EQ(read_file(root / "resources/a.txt"), "old a");
  EXPECT_FALSE(fs::exists(root / "added")) << "folders made for the update are removed again";
  EXPECT_TRUE(fs::is_directory(root / "blocked"));
}

}  // namespace
}  // namespace pellow
