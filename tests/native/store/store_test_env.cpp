/*
 * Gives each store test a private configuration folder and a captured log, with helpers to list
 * files and run shell commands. SetUp redirects XDG_CONFIG_HOME and spdlog's default logger, and
 * TearDown restores the logger and deletes the folder. warnings() relies on the line pattern set
 * in SetUp, so the two must change together.
 */
#include "store_test_env.hpp"

#include <spdlog/spdlog.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace pellow::store::testing {
namespace fs = std::filesystem;

void StoreTest::SetUp() {
  folder_.emplace("pellow-store-test");
  root_ = folder_->path();
  use_config(root_ / "config");
  fs::create_directories(config_);
  // The ring keeps the last 256 lines of all logged levels, so earlier warnings drop out of a
  // longer log.
  sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
  sink_->set_pattern("%l|%v");
  previous_logger_ = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("store-test", sink_));
}

void StoreTest::TearDown() {
  spdlog::set_default_logger(previous_logger_);
  folder_.reset();
}

void StoreTest::use_config(const fs::path& dir) {
  config_ = dir;
  ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
}

void StoreTest::install_fixture(const std::string& name) {
  // Without an overwrite option the copy throws if a file is already there.
  fs::copy(fs::path(PELLOW_STORE_FIXTURES) / name, config_, fs::copy_options::recursive);
}

std::vector<std::string> StoreTest::warnings() const {
  std::vector<std::string> out;
  for (const auto& line : sink_->last_formatted()) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The prefix is 8 characters long: "warning|disk full" gives "disk full".
    if (text.rfind("warning|", 0) == 0) out.push_back(text.substr(8));
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> files_under(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!fs::exists(dir)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) out.emplace_back(fs::relative(entry.path(), dir).string(), read_file(entry.path()));
  }
  // Directory order is unspecified, so sorting makes lists comparable.
  std::sort(out.begin(), out.end());
  return out;
}

CommandRun run_shell(const std::string& command) {
  CommandRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  // The output is read to its end first, because a child blocked on a full pipe would never exit
  // and pclose would wait forever.
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  // Signal 9 gives 137, as a shell would report it.
  if (WIFSIGNALED(status)) run.exit_code = 128 + WTERMSIG(status);
  return run;
}

std::string shell_quote(const std::string& text) {
  std::string out = "'";
  // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace pellow::store::testing
