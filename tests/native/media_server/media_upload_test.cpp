// Uploads of media files into the store through a real server on 127.0.0.1,
// sent by a plain socket client: the page's road for a file's bytes.
#include "media_server/media_upload.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/json.hpp"
#include "file_content.hpp"
#include "loopback_client.hpp"
#include "media_server/media_server.hpp"
#include "store/media_store.hpp"
#include "temp_folder.hpp"

namespace pellow {
namespace {
namespace fs = std::filesystem;

// The server is built with this origin and put() sends it back, so a test that needs a missing or
// foreign origin has to write its request by hand.
constexpr const char* kOrigin = "pellow://app";

using namespace media_server_testing;

// Gives each test its own folder, scope and server. Members are destroyed in reverse order, so the
// server goes before the scope it was built with, and the folder outlives both.
class MediaUploadTest : public ::testing::Test {
 protected:
  test_support::TempFolder folder{"media-upload"};
  LocalFileScope scope;
  std::unique_ptr<MediaServer> server;
  fs::path media;

  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    // Where the store must end up under the redirected XDG_CONFIG_HOME. The tests look at the disk
    // here instead of relying on the paths in the answers alone.
    media = folder.path() / "config" / "pellow-desk" / "media";
    server = std::make_unique<MediaServer>(scope, kOrigin);
  }

  std::string upload_target(const std::string& kind, const std::string& name) const {
    const std::string url = server->upload_url();
    return url.substr(url.find('/', 7)) + "?kind=" + percent_encode(kind) + "&name=" + percent_encode(name);
  }

  // Uses a fresh connection for each call and keeps no state in the fixture, which is what lets
  // several threads call put() at once.
  Reply exchange(const std::string& request) const {
    int fd = connect_to(server->port());
    EXPECT_GE(fd, 0);
    send_text(fd, request);
    Reply r = parse_reply(read_all(fd));
    ::close(fd);
    return r;
  }

  // The length is always that of the body; tests that lie about it build the request themselves.
  // Text in extra must be whole header lines, each ending in \r\n, because the blank line that
  // ends the head follows directly.
  Reply put(const std::string& target, const std::string& body, const std::string& extra = "") const {
    return exchange("PUT " + target + " HTTP/1.1\r\nHost: x\r\nOrigin: " + kOrigin +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body);
  }

  // Every file under the media folder, hidden ones included.
  std::vector<fs::path> stored_files() const {
    std::vector<fs::path> out;
    // Before the first upload the folder may not exist, and the iterator would throw on a missing
    // folder. A missing folder counts as nothing stored.
    if (!fs::exists(media)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(media))
      if (entry.is_regular_file()) out.push_back(entry.path());
    return out;
  }
};

TEST_F(MediaUploadTest, StoresTheBodyByTheStoresNamingRules) {
  // 3145745 bytes: far more than one socket read and not a round block size, so a dropped tail
  // would show in the comparison below.
  const std::string content = test_support::pseudo_random_bytes(3 * 1024 * 1024 + 17, 7);
  const Reply reply = put(upload_target("sound", "  鼓 点.mp3 "), content);
  ASSERT_EQ(reply.status, 200) << reply.head << reply.body;
  EXPECT_NE(reply.head.find("Access-Control-Allow-Origin: pellow://app"), std::string::npos) << reply.head;
  const Json saved = Json::parse(reply.body);
  const std::string media_path = saved["mediaPath"];
  ASSERT_EQ(media_path.rfind("sounds/", 0), 0u) << media_path;
  // "sounds/" is seven characters long; what remains is the bare file name.
  const std::string stored = media_path.substr(7);
  // The outer spaces of the sent name are gone while the one inside stays.
  EXPECT_EQ(stored.substr(stored.find('-')), "-鼓 点.mp3");
  EXPECT_EQ(stored.find('-'), 13u) << "milliseconds since 1970, then the sanitised name";
  EXPECT_EQ(saved["filePath"], (media / "sounds" / stored).string());
  EXPECT_EQ(test_support::read_file(media / "sounds" / stored), content);
  // Hidden files are counted too, so a temporary file left beside the stored one would make this
  // fail.
  EXPECT_EQ(stored_files().size(), 1u);
}

TEST_F(MediaUploadTest, TakesTheKindsAndAClientThatWaitsForContinue) {
  struct Case {
    const char* kind;
    // An unknown kind such as "cloud", and an empty one, are accepted and land in "misc" rather
    // than being refused.
    const char* folder;
  } cases[] = {{"sound", "sounds"}, {"bgm", "bgm"}, {"recording", "recordings"}, {"cloud", "misc"}, {"", "misc"}};
  for (const auto& c : cases) {
    // put() sends the body without waiting, so both answers arrive in one read. The first parse
    // takes the interim 100 head and leaves the real answer as its body, which is parsed once more
    // below.
    const Reply reply = put(upload_target(c.kind, "a.wav"), "RIFF", "Expect: 100-continue\r\n");
    ASSERT_NE(reply.head.find("HTTP/1.1 100 Continue"), std::string::npos) << reply.head;
    const Reply final_reply = parse_reply(reply.body);
    ASSERT_EQ(final_reply.status, 200) << c.kind;
    EXPECT_EQ(Json::parse(final_reply.body)["mediaPath"].get<std::string>().rfind(std::string(c.folder) + "/", 0), 0u)
        << c.kind;
  }
}

TEST_F(MediaUploadTest, AFileNameNeverLeavesTheKindsFolder) {
  // Names that climb with either kind of slash, absolute and nested paths, and names with nothing
  // usable in them. The percent-encoded one is encoded again by upload_target, so it turns into
  // "../" only if the name is decoded twice.
  const char* names[] = {"../../../escape.mp3",
                         "..\\..\\escape.mp3",
                         "/etc/escape.mp3",
                         "sub/dir/escape.mp3",
                         "%2e%2e%2fescape.mp3",
                         "..",
                         ""};
  for (const char* name : names) {
    const Reply reply = put(upload_target("bgm", name), "x");
    ASSERT_EQ(reply.status, 200) << name << reply.body;
    const std::string media_path = Json::parse(reply.body)["mediaPath"];
    EXPECT_EQ(media_path.rfind("bgm/", 0), 0u) << name;
    // The search starts after the four characters of "bgm/", so a second separator, meaning a
    // subfolder, would be found.
    EXPECT_EQ(media_path.find('/', 4), std::string::npos) << media_path;
  }
  for (const auto& file : stored_files()) EXPECT_EQ(file.parent_path(), media / "bgm") << file;
  // One file per name: an upload must not replace another, even when names shrink to the same
  // text.
  EXPECT_EQ(stored_files().size(), std::size(names));
  // Three steps up from config/pellow-desk/media/bgm is config, where the first name would land if
  // it were followed.
  EXPECT_FALSE(fs::exists(folder.path() / "config" / "escape.mp3"));
}

TEST_F(MediaUploadTest, RefusesWithoutTheSecretTheOriginOrAnAcceptableLengthAndStoresNothing) {
  const std::string target = upload_target("sound", "a.mp3");
  const std::string wrong_secret = "/00000000000000000000000000000000/upload?kind=sound&name=a.mp3";
  // One byte over the limit. The request that uses it sends no body, so 413 has to come from the
  // header alone.
  const std::string too_large = std::to_string(store::kMaxMediaFileBytes + 1);
  // The cases run through the path, the origin, the length, the method and the query. A length
  // that is absent, chunked or not wholly a number ("12x") gives 411. The last target is cut at
  // '&' and so has no name parameter: that is 400, whereas a name that is present but empty is
  // accepted.
  struct Case {
    std::string request;
    int status;
  } cases[] = {
      {"PUT " + wrong_secret + " HTTP/1.1\r\nOrigin: pellow://app\r\nContent-Length: 1\r\n\r\nx", 404},
      {"PUT " + target + " HTTP/1.1\r\nContent-Length: 1\r\n\r\nx", 403},
      {"PUT " + target + " HTTP/1.1\r\nOrigin: http://evil.example\r\nContent-Length: 1\r\n\r\nx", 403},
      {"PUT " + target + " HTTP/1.1\r\nOrigin: pellow://app\r\n\r\n", 411},
      {"PUT " + target + " HTTP/1.1\r\nOrigin: pellow://app\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n",
       411},
      {"PUT " + target + " HTTP/1.1\r\nOrigin: pellow://app\r\nContent-Length: 12x\r\n\r\n", 411},
      {"PUT " + target + " HTTP/1.1\r\nOrigin: pellow://app\r\nContent-Length: " + too_large + "\r\n\r\n", 413},
      {"GET " + target + " HTTP/1.1\r\nOrigin: pellow://app\r\n\r\n", 405},
      {"PUT " + target.substr(0, target.find('&')) + " HTTP/1.1\r\nOrigin: pellow://app\r\nContent-Length: 1\r\n\r\nx",
       400},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange(c.request).status, c.status) << c.request;
  EXPECT_TRUE(stored_files().empty());
}

TEST_F(MediaUploadTest, AnswersThePagesPreflight) {
  // The preflight carries neither a body nor a length, yet must succeed with 204 and name both the
  // methods and the origin.
  const Reply reply = exchange("OPTIONS " + upload_target("sound", "a.mp3") +
                               " HTTP/1.1\r\nOrigin: pellow://app\r\nAccess-Control-Request-Method: PUT\r\n\r\n");
  EXPECT_EQ(reply.status, 204);
  EXPECT_NE(reply.head.find("Access-Control-Allow-Methods: PUT, POST"), std::string::npos) << reply.head;
  EXPECT_NE(reply.head.find("Access-Control-Allow-Origin: pellow://app"), std::string::npos) << reply.head;
}

TEST_F(MediaUploadTest, ABrokenUploadLeavesNoFile) {
  int fd = connect_to(server->port());
  ASSERT_GE(fd, 0);
  const std::string part = test_support::pseudo_random_bytes(300000, 3);
  // Announces 1000000 bytes but sends 300000. Closing only the sending side afterwards shows the
  // server the early end while its answer can still be read.
  ASSERT_TRUE(send_text(fd, "PUT " + upload_target("sound", "cut.mp3") +
                                " HTTP/1.1\r\nOrigin: pellow://app\r\nContent-Length: 1000000\r\n\r\n" + part));
  ::shutdown(fd, SHUT_WR);
  const Reply reply = parse_reply(read_all(fd));
  ::close(fd);
  EXPECT_NE(reply.status, 200);
  // Covers hidden files as well, so the part already received must not remain under a temporary
  // name.
  EXPECT_TRUE(stored_files().empty());
  // The server goes on taking uploads.
  EXPECT_EQ(put(upload_target("sound", "whole.mp3"), part).status, 200);
  EXPECT_EQ(stored_files().size(), 1u);
}

TEST_F(MediaUploadTest, ConcurrentUploadsOfOneNameEachKeepTheirOwnFile) {
  constexpr int kUploads = 8;
  std::vector<std::string> contents;
  // Each upload has its own seed, so bytes mixed between two uploads would show when the files are
  // compared.
  for (int i = 0; i < kUploads; ++i) contents.push_back(test_support::pseudo_random_bytes(2 * 1024 * 1024, 100 + i));
  // Sized before the threads start: each thread writes only its own slot, so the vector never
  // moves and needs no lock.
  std::vector<Reply> replies(kUploads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kUploads; ++i)
    threads.emplace_back([&, i] { replies[i] = put(upload_target("sound", "same.mp3"), contents[i]); });
  for (auto& t : threads) t.join();
  std::set<std::string> paths;
  for (int i = 0; i < kUploads; ++i) {
    ASSERT_EQ(replies[i].status, 200) << replies[i].body;
    const std::string path = Json::parse(replies[i].body)["filePath"];
    // insert reports false for a path already seen, which would mean that two uploads were given
    // the same file.
    EXPECT_TRUE(paths.insert(path).second) << path;
    EXPECT_EQ(test_support::read_file(path), contents[i]);
  }
  EXPECT_EQ(stored_files().size(), static_cast<std::size_t>(kUploads));
}

}  // namespace
}  // namespace pellow
