// A write failure that only closing reports (a full network or FUSE disk)
// must not leave a published file behind: the tool's close of the staged
// file is made to fail under strace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "temp_folder.hpp"

namespace {
namespace fs = std::filesystem;

struct ShellRun {
  int exit_code;
  std::string output;
};

ShellRun run_shell(const std::string& command) {
  ShellRun run{-1, ""};
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Which close() of the tool's run releases the staged file (1-based).
int staged_close_number(const std::string& trace, const fs::path& dir) {
  std::istringstream lines(trace);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("close(", 0) != 0) continue;
    ++number;
    if (line.find(dir.string() + "/") != std::string::npos) return number;
  }
  return 0;
}

class StagedFileLateCloseFailure : public ::testing::TestWithParam<std::string> {};

TEST_P(StagedFileLateCloseFailure, RemovesTheNameAgainAndFails) {
  ASSERT_EQ(run_shell("command -v strace").exit_code, 0) << "strace is needed to inject faults";
  pellow::test_support::TempFolder dir;
  const std::string tool = std::string(STAGED_FILE_TOOL_PATH) + " " + dir.path().string() + " done.bin " + GetParam();
  const ShellRun traced = run_shell("strace -qq -y -e trace=close " + tool);
  ASSERT_EQ(traced.exit_code, 0) << traced.output;
  const int number = staged_close_number(traced.output, dir.path());
  ASSERT_GT(number, 0) << traced.output;
  fs::remove(dir.path() / "done.bin");

  const ShellRun failed = run_shell(
      "strace -qq -o /dev/null -e trace=close -e inject=close:error=EIO:when=" + std::to_string(number) + " " + tool);
  EXPECT_EQ(failed.exit_code, 1) << failed.output;
  EXPECT_EQ(failed.output, "ERROR Input/output error (os error 5)\n");
  EXPECT_TRUE(fs::is_empty(dir.path())) << "no name may point at a file whose write failed";
}

INSTANTIATE_TEST_SUITE_P(Modes, StagedFileLateCloseFailure, ::testing::Values("unnamed", "hidden"));

}  // namespace
