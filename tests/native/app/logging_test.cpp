/*
 * Checks the logger through its real outputs: the level filter and record format on standard
 * output and in the file, then the size limit and number of log files. Both tests install a global
 * logger and drop it at the end.
 */
#include "app/logging.hpp"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

#include "test_folder.hpp"

namespace pellow {
namespace {

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Logging, InfoAndAboveGoToStandardOutputAndTheLogFile) {
  TestFolder folder;
  const auto log_dir = folder.root / "logs";
  testing::internal::CaptureStdout();
  init_logging(log_dir);
  spdlog::warn("failed to read store snapshot from /x: broken");
  spdlog::debug("a debug record");
  // The file is read while the logger is still open, so buffered records must be written out
  // first.
  spdlog::default_logger()->flush();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string file = read_all(log_dir / "pellow-desk.log");
  for (const std::string& text : {out, file}) {
    EXPECT_NE(text.find("[warning][pellow_desk] failed to read store snapshot from /x: broken"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("a debug record"), std::string::npos);
  }
  spdlog::drop_all();
}

TEST(Logging, TheFileIsRotatedKeepingOneFile) {
  TestFolder folder;
  const auto log_dir = folder.root / "logs";
  testing::internal::CaptureStdout();
  init_logging(log_dir);
  // The message text alone exceeds 80000 bytes, more than two files of the permitted size, so old
  // records must be discarded.
  for (int i = 0; i < 2000; ++i) spdlog::info("record {} with some padding to fill the file", i);
  spdlog::default_logger()->flush();
  testing::internal::GetCapturedStdout();
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(log_dir)) {
    ++files;
    EXPECT_LE(std::filesystem::file_size(e.path()), 40000u);
  }
  EXPECT_GE(files, 1u);
  EXPECT_LE(files, 2u);
  spdlog::drop_all();
}

}  // namespace
}  // namespace pellow
