/*
 * Runs a probe program that restarts itself once and logs a process id and argument count at each
 * start, then compares the two entries.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sstream>

#include "update_test_env.hpp"

namespace pellow {
namespace {

using namespace pellow::testing;

TEST(ExecRestarter, StartsTheProgramAgainInTheSameProcessWithItsArguments) {
  TempDir dir;
  const fs::path log = dir.path() / "starts.txt";
  const int status = std::system((quoted(RESTART_PROBE_PATH) + " " + quoted(log) + " extra-argument").c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::istringstream lines(read_file(log));
  long pid1 = 0, pid2 = 0;
  int argc1 = 0, argc2 = 0;
  lines >> pid1 >> argc1 >> pid2 >> argc2;
  EXPECT_GT(pid1, 0);
  EXPECT_EQ(pid1, pid2) << "the restart replaces the process image";
  // The three are the program's path, the log path and extra-argument.
  EXPECT_EQ(argc1, 3);
  EXPECT_EQ(argc2, 3);
}

}  // namespace
}  // namespace pellow
