#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_content.hpp"
#include "local_http_server.hpp"
#include "music_search/music_service.hpp"
#include "temp_folder.hpp"

namespace pellow::music::testing {

using test_support::closed_port;
using test_support::LocalHttpServer;
using test_support::Reply;

// Each test gets its own configuration folder, so downloads land in a fresh media folder.
class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path bgm_dir() const { return config_ / "pellow-desk" / "media" / "bgm"; }
  std::vector<std::filesystem::path> saved_files() const;  // everything under the media folder
  // Settings pointing at the server's endpoint, with short time-outs.
  static MusicServiceSettings settings_for(const LocalHttpServer& server);

 private:
  std::optional<test_support::TempFolder> folder_;
  std::filesystem::path config_;
};

inline constexpr const char* kEndpointPath = "/lx/api/api.php";

// A JSON reply with the service's envelope.
Reply json_reply(const std::string& json_text);

// The query value of `key` in a request target ("" when absent).
std::string query_value(const std::string& target, const std::string& key);

using test_support::read_file;

}  // namespace pellow::music::testing
