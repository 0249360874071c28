#pragma once
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_content.hpp"
#include "temp_folder.hpp"

namespace pellow::store::testing {

// Every store test gets its own configuration folder (XDG_CONFIG_HOME) in a
// fresh temporary folder, and the store's warnings collected for the test to read.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& config() const { return config_; }
  std::filesystem::path data_dir() const { return config_ / "pellow-desk"; }
  // Points XDG_CONFIG_HOME elsewhere (it need not exist).
  void use_config(const std::filesystem::path& dir);
  // Copies tests/fixtures/store/<name> into the configuration folder.
  void install_fixture(const std::string& name);

  std::vector<std::string> warnings() const;

 private:
  std::optional<test_support::TempFolder> folder_;
  std::filesystem::path root_;
  std::filesystem::path config_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> previous_logger_;
};

using test_support::read_file;
using test_support::write_file;
// Regular files under a folder, as relative path -> content.
std::vector<std::pair<std::string, std::string>> files_under(const std::filesystem::path& dir);

struct CommandRun {
  int exit_code = -1;  // 128 + signal when the command was killed
  std::string output;  // standard output and standard error together
};
CommandRun run_shell(const std::string& command);
std::string shell_quote(const std::string& text);

}  // namespace pellow::store::testing
