/*
 * Gives each test a fresh configuration folder and offers small helpers for canned replies,
 * request parsing and saved files. SetUp points XDG_CONFIG_HOME at the folder, so it has to run
 * before the tested code looks up where to save.
 */
#include "music_test_env.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace pellow::music::testing {

namespace fs = std::filesystem;

void MusicTest::SetUp() {
  folder_.emplace("pellow-music");
  config_ = folder_->path();
  ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
}

void MusicTest::TearDown() { folder_.reset(); }

// A missing media folder gives an empty list, so a test can check that nothing was saved. The
// order is whatever the directory iteration yields.
std::vector<fs::path> MusicTest::saved_files() const {
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path media = config_ / "pellow-desk" / "media";
  if (!fs::exists(media, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(media))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

MusicServiceSettings MusicTest::settings_for(const LocalHttpServer& server) {
  // Generous: large bodies must arrive even on a busy machine; the stall cases set their own.
  return MusicServiceSettings{server.url(kEndpointPath), std::chrono::seconds(30), std::chrono::seconds(60)};
}

Reply json_reply(const std::string& json_text) {
  Reply r;
  r.headers = {{"Content-Type", "application/json"}};
  r.body = json_text;
  return r;
}

// Returns the first match still percent-encoded: for "/a?n=0&g=20" and g it gives "20".
std::string query_value(const std::string& target, const std::string& key) {
  const auto q = target.find('?');
  if (q == std::string::npos) return {};
  std::string rest = target.substr(q + 1);
  std::size_t start = 0;
  // Equality is allowed so that a trailing & yields one last empty pair.
  while (start <= rest.size()) {
    const auto end = rest.find('&', start);
    const std::string pair = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const auto eq = pair.find('=');
    // Without an equals sign the whole pair is the key and its value is "".
    if (pair.substr(0, eq) == key) return eq == std::string::npos ? std::string() : pair.substr(eq + 1);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace pellow::music::testing
