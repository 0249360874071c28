/*
 * Exercises download_cloud_media against a local HTTP server whose replies can be cut short,
 * stalled or slowed down. Most failure tests go through error_of, which turns a thrown
 * CloudDownloadError into its text, and then check that the media folder holds no file. The limits
 * are cut down so that stalls and oversized bodies show up quickly. Error texts are compared
 * whole, so the numbers inside them are checked as well.
 */
#include "cloud/cloud_download.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <regex>
#include <thread>

#include "file_content.hpp"
#include "local_http_server.hpp"
#include "public_stand_in.hpp"
#include "temp_folder.hpp"

namespace pellow::cloud {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::LocalHttpServer;
using test_support::Reply;

// A reply that would be accepted and saved as it stands; the failure cases start from it and spoil
// one property.
Reply audio(std::string bytes, const std::string& type = "audio/mpeg") {
  Reply r;
  r.headers = {{"Content-Type", type}};
  r.body = std::move(bytes);
  return r;
}

Reply with_status(Reply reply, int status, const char* reason) {
  reply.status = status;
  reply.reason = reason;
  return reply;
}

class CloudDownload : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1); }

  // Must match the folder the downloader derives from XDG_CONFIG_HOME. If the two drifted apart,
  // media_files() would find nothing and the checks for leftovers would pass without checking
  // anything.
  fs::path media_dir() const { return folder_.path() / "pellow-desk" / "media"; }
  // Every file under the media folder, hidden ones included.
  std::vector<fs::path> media_files() const {
    std::vector<fs::path> files;
    // A refused download may leave no media folder at all, and recursive_directory_iterator throws
    // on a missing path.
    if (!fs::exists(media_dir())) return files;
    for (const auto& entry : fs::recursive_directory_iterator(media_dir()))
      if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
  }

  // Short limits so that the slow cases end in about a second.
  static CloudDownloadLimits quick_limits() {
    CloudDownloadLimits limits;
    limits.stall = 1000ms;
    // 1 << 20 is 1048576 bytes, which the oversize message reports as 1 MB; the stall limit above
    // appears in its message as 1 second.
    limits.max_bytes = 1 << 20;
    return limits;
  }

  std::string error_of(const std::string& url, const CloudDownloadLimits& limits = quick_limits()) {
    try {
      // The two empty braces leave the caller's own stall limit and deadline unset, so only
      // `limits` applies. The last argument passes no progress callback.
      download_cloud_media(CloudDownloadRequest{url, "cloud", "a.mp3", {}, {}}, limits, not_cancelled_, {});
    } catch (const CloudDownloadError& e) {
      return e.what();
    }
    return "(no error)";
  }

  test_support::TempFolder folder_{"pellow-cloud-dl"};
  std::atomic<bool> not_cancelled_{false};
};

TEST_F(CloudDownload, SavesTheWholeBodyUnderTheStoresMediaName) {
  const std::string bytes = test_support::pseudo_random_bytes(300000, 7);
  LocalHttpServer server([&](const std::string&) { return audio(bytes); });
  std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> progress;
  const auto saved = download_cloud_media(
      CloudDownloadRequest{server.url("/s/laugh.mp3"), "cloud", "laugh.mp3", {}, {}}, quick_limits(), not_cancelled_,
      [&](std::uint64_t received, std::optional<std::uint64_t> length) { progress.emplace_back(received, length); });
  // Kind "cloud" is stored under misc, and the requested name follows a number of exactly 13
  // digits and a hyphen, as in misc/1234567890123-laugh.mp3.
  EXPECT_TRUE(std::regex_match(saved.media_path, std::regex(R"(misc/\d{13}-laugh\.mp3)"))) << saved.media_path;
  EXPECT_EQ(fs::path(saved.file_path), media_dir() / saved.media_path);
  EXPECT_EQ(test_support::read_file(saved.file_path), bytes);
  ASSERT_FALSE(progress.empty());
  // Progress starts with a report of 0 bytes, made when the head has given the length but no body
  // has been counted.
  EXPECT_EQ(progress.front(), std::make_pair(std::uint64_t{0}, std::optional<std::uint64_t>(300000)));

  // The name tries to climb two folders up; the file must still land directly in bgm.
  const auto bgm = download_cloud_media(CloudDownloadRequest{server.url("/x"), "bgm", "../../x.mp3", {}, {}},
                                        quick_limits(), not_cancelled_, {});
  EXPECT_EQ(fs::path(bgm.file_path).parent_path(), media_dir() / "bgm");
  EXPECT_EQ(media_files().size(), 2u);
}

TEST_F(CloudDownload, AnswersThatAreNoWholeFileAreRefusedAndLeaveNothing) {
  Reply cut = audio(std::string(1000, 'a'));
  cut.declared_length = 200000;  // the connection closes before the promised length
  Reply partial = with_status(audio(std::string(500, 'p')), 206, "Partial Content");
  // The 500 bytes arrive complete, so the refusal has to come from the status and not from a
  // length mismatch.
  partial.headers.emplace_back("Content-Range", "bytes 0-499/2000");
  Reply unlengthed_empty = audio("");
  // Without a declared length, the emptiness shows only when the connection closes.
  unlengthed_empty.send_length = false;
  // A byte order mark, blanks and a line break stand before the doctype, so the check for a web
  // page has to look past them. The content type it is served with gives no hint.
  const std::string page = "\xEF\xBB\xBF  \n<!DOCTYPE html><html><body>登录</body></html>";
  // One byte over the cap and no declared length, so the excess can be noticed only while
  // receiving.
  Reply over = audio(std::string((1 << 20) + 1, 'o'));
  over.send_length = false;
  // Declares 5 MiB and then sends no body. The refusal must come from the declared length alone,
  // or the case would end with the stall message instead.
  Reply declared_over = audio(std::string(64, 'o'));
  declared_over.declared_length = 5ull << 20;
  declared_over.stall_after_head = true;
  struct Case {
    Reply reply;
    std::string expected;
  };
  // A 201 is refused like a 404 although it is a success code. The run of 'x' is refused for its
  // content type alone, while "<title>x" claims to be audio and is refused for its content.
  const Case cases[] = {
      {cut, "文件不完整：只收到 1000 / 200000 字节，请重试。"},
      {audio(""), "服务器返回了空文件，未能下载。"},
      {unlengthed_empty, "服务器返回了空文件，未能下载。"},
      {audio("<html></html>", "text/html; charset=utf-8"), "服务器返回的是网页而不是音频文件，已停止下载。"},
      {audio(std::string(200000, 'x'), "application/xhtml+xml"), "服务器返回的是网页而不是音频文件，已停止下载。"},
      {audio(page, "application/octet-stream"), "服务器返回的是网页而不是音频文件，已停止下载。"},
      {audio("<title>x", "audio/mpeg"), "服务器返回的是网页而不是音频文件，已停止下载。"},
      {partial, "服务器只返回了文件的一部分（HTTP 206），已停止下载。"},
      {with_status(audio("gone"), 404, "Not Found"), "服务器返回错误（HTTP 404），未能下载。"},
      {with_status(audio("made"), 201, "Created"), "服务器返回错误（HTTP 201），未能下载。"},
      {over, "文件超过 1 MB 上限，已停止下载。"},
      {declared_over, "文件超过 1 MB 上限，已停止下载。"},
  };
  for (const auto& c : cases) {
    // Each case gets a server of its own, which is gone before `c` moves on, so capturing it by
    // reference is enough.
    LocalHttpServer server([&c](const std::string&) { return c.reply; });
    EXPECT_EQ(error_of(server.url("/a.mp3")), c.expected) << c.expected;
  }
  // Has to stand before the download of exactly the cap below, which does leave a file.
  EXPECT_TRUE(media_files().empty());
  // Exactly the cap is kept.
  LocalHttpServer exact([](const std::string&) { return audio(std::string(1 << 20, 'e')); });
  EXPECT_EQ(error_of(exact.url("/a.mp3")), "(no error)");
}

TEST_F(CloudDownload, AServerThatStopsOrDribblesFailsInBoundedTime) {
  Reply stalled = audio(std::string(64, 's'));
  stalled.stall_after_head = true;
  Reply silent = audio("never");
  // The stall limit covers the wait for the head too, hence the same message as for a body that
  // stops.
  silent.delay_head = 30s;
  Reply drip = audio(std::string(400, 'd'));  // a byte every 300 ms: never a stall, always too slow
  // The whole body would take 400 x 300 ms, or 120 s. Each gap is shorter than the 1 s stall
  // limit, so only a rule about pace can end this within the 10 s allowed below.
  drip.drip = 300ms;
  struct Case {
    Reply reply;
    std::string expected;
  };
  const Case cases[] = {
      {stalled, "连接已中断：1 秒未收到数据，请重试。"},
      {silent, "连接已中断：1 秒未收到数据，请重试。"},
      {drip, "下载速度过慢，已停止下载，请稍后重试。"},
  };
  for (const auto& c : cases) {
    LocalHttpServer server([&c](const std::string&) { return c.reply; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(error_of(server.url("/a.mp3")), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << c.expected;
  }
  // A deadline asked for by the caller ends even a download that keeps its pace.
  Reply steady = audio(std::string(100000, 'd'));
  // About 1000 bytes a second, so the full body would take some 100 s.
  steady.drip = 1ms;
  LocalHttpServer server([&](const std::string&) { return steady; });
  CloudDownloadLimits limits = quick_limits();
  // Lowered far below the server's pace so that the speed rule stays out of the way and the 700 ms
  // deadline is what ends the download.
  limits.min_bytes_per_second = 1;
  try {
    download_cloud_media(CloudDownloadRequest{server.url("/a.mp3"), "cloud", "a.mp3", {}, 700ms}, limits,
                         not_cancelled_, {});
    ADD_FAILURE() << "no error";
  } catch (const CloudDownloadError& e) {
    EXPECT_STREQ(e.what(), "下载超时，已停止下载，请稍后重试。");
  }
  EXPECT_TRUE(media_files().empty());
}

TEST_F(CloudDownload, ACallerMayShortenTheStallLimitButNotLengthenIt) {
  Reply stalled = audio(std::string(64, 's'));
  stalled.stall_after_head = true;
  LocalHttpServer server([&](const std::string&) { return stalled; });
  const auto error_with_stall = [&](std::chrono::milliseconds asked) {
    try {
      download_cloud_media(CloudDownloadRequest{server.url("/a.mp3"), "cloud", "a.mp3", asked, {}}, quick_limits(),
                           not_cancelled_, {});
    } catch (const CloudDownloadError& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  const auto start = std::chrono::steady_clock::now();
  // The caller asks for 60 s and the limit is 1 s. The message names 1 second, which shows that
  // the smaller value is in force.
  EXPECT_EQ(error_with_stall(60s), "连接已中断：1 秒未收到数据，请重试。");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(CloudDownload, ACancelEndsTheDownloadAndLeavesNoFile) {
  Reply stalled = audio(std::string(64, 's'));
  stalled.stall_after_head = true;
  LocalHttpServer server([&](const std::string&) { return stalled; });
  CloudDownloadLimits limits = quick_limits();
  // Longer than the waits below, so a stall cannot end the download in place of the cancel.
  limits.stall = 20s;
  std::atomic<bool> cancelled{false};
  std::promise<void> started;
  auto result = std::async(std::launch::async, [&] {
    try {
      download_cloud_media(CloudDownloadRequest{server.url("/a.mp3"), "cloud", "a.mp3", {}, {}}, limits, cancelled,
                           [&](std::uint64_t received, auto) {
                             // A promise can be set only once, so this relies on a single report
                             // with 0 bytes received.
                             if (received == 0) started.set_value();
                           });
    } catch (const CloudDownloadError& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  });
  // From here on the download has its head and is waiting for a body that does not come, so the
  // cancel has to interrupt a blocked wait.
  started.get_future().wait();
  const auto cancel_at = std::chrono::steady_clock::now();
  cancelled = true;
  ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - cancel_at, 3s);
  EXPECT_EQ(result.get(), "已取消下载。");
  EXPECT_TRUE(media_files().empty());
}

TEST_F(CloudDownload, APublicEndpointNeverLeadsToThisMachine) {
  LocalHttpServer inside([](const std::string&) { return audio("inside answer"); });
  // The path of the first request decides the redirect's target, so the inside server's request
  // list shows which hop reached it.
  LocalHttpServer outside([&inside](const std::string& target) {
    Reply r;
    r.status = 302;
    r.reason = "Found";
    r.headers = {{"Location", inside.url(target == "/a.mp3" ? "/secret" : "/x")}};
    return r;
  });
  // The outside server counts as public.
  CloudDownloadLimits limits = quick_limits();
  const int public_port = outside.port();
  // Both servers really sit on loopback. Classing the outside port as public turns its redirect
  // into a step from a public address to a local one.
  limits.classify = test_support::classifier_with_public_port(public_port);
  EXPECT_EQ(error_of(outside.url("/a.mp3"), limits), "下载地址指向本机或内网，已拒绝。");
  // The refusal must come before a request is sent; throwing away the answer afterwards would be
  // too late.
  EXPECT_TRUE(inside.requests().empty());
  EXPECT_TRUE(media_files().empty());

  // A loopback endpoint (a test server) may send the download to another loopback port.
  EXPECT_EQ(error_of(outside.url("/a.mp3")), "(no error)");
  EXPECT_EQ(inside.requests(), std::vector<std::string>{"/secret"});
}

TEST_F(CloudDownload, AddressesThatAreNoWebAddressesAreRefused) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/a.mp3", "not a link", ""})
    EXPECT_EQ(error_of(url), "下载地址无效。") << url;
  // This address is well formed but nobody listens at the port, so it gets the connection message
  // and not the one for a bad address.
  EXPECT_EQ(error_of("http://127.0.0.1:" + std::to_string(test_support::closed_port()) + "/a.mp3"),
            "无法连接到服务器，请检查网络后重试。");
}

}  // namespace
}  // namespace pellow::cloud
