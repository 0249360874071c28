#include "update/work_folder.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "update_test_env.hpp"

namespace pellow {
namespace {

using namespace pellow::testing;

std::set<std::string> names(const std::vector<fs::path>& paths) {
  std::set<std::string> out;
  for (const auto& p : paths) out.insert(p.filename().string());
  return out;
}

class UpdateWorkFolder : public ::testing::Test {
 protected:
  void make_old(const fs::path& path) { fs::last_write_time(path, started - std::chrono::hours(1)); }

  TempDir dir;
  fs::path root = dir.path();
  const fs::file_time_type started = fs::file_time_type::clock::now();
};

// An update killed during its download leaves its folder with the part of
// the archive it had; the next start removes it.
TEST_F(UpdateWorkFolder, TheFolderOfAKilledUpdateIsRemovedAtTheNextStart) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WorkFolder work(root);
    write_file(work.path() / "archive", std::string(100000, 'x'));
    const std::string path = work.path().string() + "\n";
    (void)!::write(report[1], path.data(), path.size());
    ::pause();
    ::_exit(0);
  }
  ::close(report[1]);
  char buffer[4096];
  const ssize_t got = ::read(report[0], buffer, sizeof buffer);
  ::close(report[0]);
  ASSERT_GT(got, 1);
  const fs::path left(std::string(buffer, static_cast<std::size_t>(got) - 1));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(fs::exists(left / "archive"));

  const auto removed = WorkFolder::remove_abandoned(root, fs::file_time_type::clock::now() + std::chrono::seconds(1));
  EXPECT_EQ(removed, std::vector<fs::path>{left});
  EXPECT_FALSE(fs::exists(left));
}

TEST_F(UpdateWorkFolder, KeepsWhatIsNotAnAbandonedWorkFolder) {
  // An update running now in another copy of the program.
  WorkFolder running(root);
  make_old(running.path());
  // Made after the start (by a copy of the program that has not locked it yet).
  fs::create_directories(root / ".pellow-update-new");
  fs::last_write_time(root / ".pellow-update-new", started + std::chrono::seconds(1));
  // Not a working folder: the program's own files, a link to a folder.
  fs::create_directories(root / "resources");
  write_file(root / "pellow-desk", "program");
  fs::create_directories(dir.path() / "elsewhere");
  write_file(dir.path() / "elsewhere/keep.txt", "keep");
  fs::create_directory_symlink(dir.path() / "elsewhere", root / ".pellow-update-link");
  for (const char* name : {"resources", "pellow-desk", "elsewhere"}) make_old(root / name);
  // Left: a working folder and a writability probe from before the start.
  fs::create_directories(root / ".pellow-update-AbC123/new/deep");
  write_file(root / ".pellow-update-AbC123/new/deep/file", "x");
  make_old(root / ".pellow-update-AbC123");
  write_file(root / ".pellow-write-check-Xy12Zq", "");
  make_old(root / ".pellow-write-check-Xy12Zq");

  const auto removed = WorkFolder::remove_abandoned(root, started);

  EXPECT_EQ(names(removed), (std::set<std::string>{".pellow-update-AbC123", ".pellow-write-check-Xy12Zq"}));
  EXPECT_TRUE(fs::is_directory(running.path()));
  EXPECT_TRUE(fs::is_directory(root / ".pellow-update-new"));
  EXPECT_TRUE(fs::is_symlink(root / ".pellow-update-link"));
  EXPECT_EQ(read_file(dir.path() / "elsewhere/keep.txt"), "keep");
  EXPECT_TRUE(fs::exists(root / "pellow-desk"));
  EXPECT_TRUE(fs::is_directory(root / "resources"));
}

TEST_F(UpdateWorkFolder, AnInstallationFolderThatCannotBeListedRemovesNothing) {
  EXPECT_TRUE(WorkFolder::remove_abandoned(root / "missing", started).empty());
}

}  // namespace
}  // namespace pellow
