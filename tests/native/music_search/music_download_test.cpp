/*
 * Checks the download of one song, which takes two steps: the music service is asked for a link,
 * then the audio behind that link is fetched and saved in the bgm folder. Local servers play both
 * parts, and the tests vary the link answer, the audio answer or the request. Failures are
 * compared by their exact text or by its beginning, and many tests also look at the requests
 * received and the files left on disk. A refused download must leave no file behind.
 */
#include "music_search/music_download.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstring>
#include <regex>

#include "music_test_env.hpp"
#include "public_stand_in.hpp"

namespace pellow::music {
namespace {

using testing::json_reply;
using testing::LocalHttpServer;
using testing::Reply;

class MusicDownload : public testing::MusicTest {
 protected:
  // A service whose link answer is `link_json` and whose "/audio" answers `audio`.
  std::unique_ptr<LocalHttpServer> serve(std::function<std::string(const LocalHttpServer&)> link_json, Reply audio) {
    // The link has to contain the server's own port, which exists only after construction, so the
    // handler reads current_ when a request comes in. Handlers from earlier calls read the same
    // pointer: finish with one server before calling serve again.
    auto server = std::make_unique<LocalHttpServer>([this, link_json, audio](const std::string& target) {
      // Paths under "/lx/" get the link answer, and whatever else is asked for gets the audio.
      if (target.starts_with("/lx/")) return json_reply(link_json(*current_));
      return audio;
    });
    current_ = server.get();
    return server;
  }
  // Turns the outcome into text so that success and failure can be compared alike. Only MusicError
  // is caught; another exception would end the test.
  std::string error_of(const LocalHttpServer& server, const MusicDownloadRequest& request) {
    try {
      download_music(settings_for(server), request);
    } catch (const MusicError& e) {
      return e.what();
    }
    return "(no error)";
  }
  static std::string link_to(const LocalHttpServer& s, const std::string& path = "/audio") {
    return R"({"code":200,"data":{"play_url":")" + s.url(path) + R"("}})";
  }
  static Reply audio(std::string bytes, const std::string& type = "audio/mpeg") {
    Reply r;
    r.headers = {{"Content-Type", type}};
    r.body = std::move(bytes);
    return r;
  }
  const LocalHttpServer* current_ = nullptr;
  // The usual request; tests copy it and change the one field they are about.
  MusicDownloadRequest request_{"晴天", "tx", 3, "320", "周杰伦 - 晴天.mp3"};
};

TEST_F(MusicDownload, SavesTheSongIntoTheBgmFolder) {
  // The length is given because the bytes contain a zero, at which a plain literal would be cut to
  // "ID3". Three letters, three control bytes and nine characters make 15.
  const std::string bytes("ID3\0\x01\x02mp3-bytes", 15);
  auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, audio(bytes));
  const auto saved = download_music(settings_for(*server), request_);
  // Thirteen digits and a hyphen come before the requested name, whose spaces and Chinese
  // characters are kept.
  EXPECT_TRUE(std::regex_match(saved.media_path, std::regex(R"(bgm/\d{13}-周杰伦 - 晴天\.mp3)"))) << saved.media_path;
  EXPECT_EQ(std::filesystem::path(saved.file_path).parent_path(), bgm_dir());
  EXPECT_EQ(testing::read_file(saved.file_path), bytes);
  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 2u);
  // The platform "tx" is sent as source=qq, the keyword as percent-encoded UTF-8, and the song
  // index 3 as n=3.
  EXPECT_EQ(requests[0], "/lx/api/api.php?source=qq&msg=%E6%99%B4%E5%A4%A9&n=3&quality=320");
  EXPECT_EQ(requests[1], "/audio");
}

TEST_F(MusicDownload, TheFirstPresentLinkKeyDecides) {
  struct Case {
    const char* data;
    bool found;
  };
  // A key that is present ends the search even if its value is useless: null, an empty string or a
  // number hides a good link under a later key. Unknown keys, and data that is not an object, give
  // no link.
  const Case cases[] = {
      {R"({"music_url":"LINK"})", true},
      {R"({"url":"LINK"})", true},
      {R"({"play_url":"LINK","url":"elsewhere"})", true},
      {R"({"play_url":null,"url":"LINK"})", false},
      {R"({"play_url":"","music_url":"LINK"})", false},
      {R"({"music_url":42,"url":"LINK"})", false},
      {R"({"link":"LINK"})", false},
      {R"(["LINK"])", false},
      {"null", false},
  };
  for (const auto& c : cases) {
    auto server = serve(
        [&c](const LocalHttpServer& s) {
          // LINK is replaced when the request is answered, because only then is the port known.
          return std::regex_replace(std::string(R"({"code":200,"data":)") + c.data + "}", std::regex("LINK"),
                                    s.url("/audio"));
        },
        audio("abc"));
    EXPECT_EQ(error_of(*server, request_), c.found ? "(no error)" : "未找到音频下载链接") << c.data;
  }
}

TEST_F(MusicDownload, FailuresOfTheLinkRequest) {
  struct Case {
    // A code other than 200 passes on the service's message, or nothing after the colon if there
    // is none. Broken JSON and a code sent as the text "200" are parse errors instead.
    std::string link_body;
    std::string expected;
    bool prefix_only;
  };
  const Case cases[] = {
      {R"({"code":404,"msg":"歌曲不存在"})", "获取下载链接失败: 歌曲不存在", false},
      {R"({"code":404})", "获取下载链接失败: ", false},
      {"{broken", "解析下载链接失败: ", true},
      {R"({"code":"200"})", "解析下载链接失败: ", true},
  };
  for (const auto& c : cases) {
    auto server = serve([&c](const LocalHttpServer&) { return c.link_body; }, audio("x"));
    const std::string error = error_of(*server, request_);
    if (c.prefix_only) {
      EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
      // The prefix must be followed by some detail, whose wording is left open.
      EXPECT_GT(error.size(), c.expected.size());
    } else {
      EXPECT_EQ(error, c.expected);
    }
    // Only the link was asked for; no audio request may follow a failed first step.
    EXPECT_EQ(server->requests().size(), 1u);
  }
  EXPECT_TRUE(saved_files().empty());
}

TEST_F(MusicDownload, FailuresOfTheAudioTransfer) {
  Reply missing = audio("gone");
  missing.status = 404;
  missing.reason = "Nope";
  // A 2xx status that has no standard phrase, used at the end to show that it is still accepted.
  Reply odd = audio("odd but audio");
  odd.status = 299;
  odd.reason = "Fine";
  Reply stalled = audio(std::string(64, 'a'));
  stalled.stall_after_head = true;
  Reply cut = audio("short");
  cut.declared_length = 1000;  // the connection closes before the promised length
  struct Case {
    Reply reply;
    std::string expected;
    bool prefix_only;
  };
  // The server sends "Nope" as its reason, but the message must show the standard phrase that
  // belongs to 404.
  const Case cases[] = {
      {missing, "下载音频失败，HTTP状态码: 404 Not Found", false},
      {stalled, "读取音频数据失败: ", true},
      {cut, "读取音频数据失败: ", true},
  };
  for (const auto& c : cases) {
    auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, c.reply);
    auto settings = settings_for(*server);
    // Short, so that the stalled transfer fails after half a second.
    settings.download_timeout = std::chrono::milliseconds(500);
    // Stays empty if nothing is thrown, and an empty text fails both comparisons below.
    std::string error;
    try {
      download_music(settings, request_);
    } catch (const MusicError& e) {
      error = e.what();
    }
    if (c.prefix_only)
      EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    else
      EXPECT_EQ(error, c.expected);
  }
  EXPECT_TRUE(saved_files().empty());
  // A success status without a standard phrase is still a success.
  auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, odd);
  EXPECT_EQ(error_of(*server, request_), "(no error)");
}

TEST_F(MusicDownload, AnswersThatCarryNoSongAreRefused) {
  // 206 is in the success range too, but it announces only a part of the file, so it must not be
  // saved as a song.
  Reply partial = audio(std::string(500, 'p'));
  partial.status = 206;
  partial.reason = "Partial Content";
  // Without a declared length, the emptiness shows only once the connection has closed.
  Reply unlengthed_empty = audio("");
  unlengthed_empty.send_length = false;
  struct Case {
    Reply reply;
    std::string expected;
  };
  // A web page is recognised in two ways: by a Content-Type of text/html even with a charset after
  // it, and by a body that opens like HTML after blank lines although it is labelled audio/mpeg.
  const Case cases[] = {
      {audio(""), "下载音频失败: 服务器返回了空文件"},
      {unlengthed_empty, "下载音频失败: 服务器返回了空文件"},
      {audio("<html><body>限流</body></html>", "text/html;charset=UTF-8"),
       "下载音频失败: 服务器返回的是网页而不是音频"},
      {audio("\n\n<!doctype html><p>x", "audio/mpeg"), "下载音频失败: 服务器返回的是网页而不是音频"},
      {partial, "下载音频失败，HTTP状态码: 206 Partial Content"},
  };
  for (const auto& c : cases) {
    auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, c.reply);
    EXPECT_EQ(error_of(*server, request_), c.expected);
  }
  EXPECT_TRUE(saved_files().empty());
}

// Elsewhere in these tests a local service may link to local audio. Here the service is classed as
// public, and then neither its link nor its redirect may lead to a loopback address.
TEST_F(MusicDownload, APublicServiceNeverLeadsToThisMachine) {
  LocalHttpServer inside([](const std::string&) { return audio("another service's answer"); });
  // Lets the handler name the service's own address; it is set right after construction, before
  // the first request is made.
  const LocalHttpServer* self = nullptr;
  LocalHttpServer service([&inside, &self](const std::string& target) {
    // Song 1 links straight inside; song 2 links to the service, which redirects inside.
    if (target.starts_with("/lx/") && target.find("&n=1&") != std::string::npos)
      return json_reply(R"({"code":200,"data":{"url":")" + inside.url("/direct") + "\"}}");
    if (target.starts_with("/lx/")) return json_reply(R"({"code":200,"data":{"url":")" + self->url("/hop") + "\"}}");
    Reply r;
    r.status = 302;
    r.reason = "Found";
    r.headers = {{"Location", inside.url("/redirected")}};
    return r;
  });
  self = &service;
  auto settings = settings_for(service);
  // The test's stand-in for name resolution: the service counts as public.
  const int public_port = service.port();
  // Only the service's port is made to count as public, so the other server on the same address is
  // still treated as internal.
  settings.classify = test_support::classifier_with_public_port(public_port);
  // The index is sent as n, so the handler's search for "&n=1&" picks the direct link for song 1
  // and the redirect for song 2.
  for (const std::uint64_t song : {1u, 2u}) {
    MusicDownloadRequest request = request_;
    request.song_index = song;
    std::string error;
    try {
      download_music(settings, request);
    } catch (const MusicError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, "下载音频失败: 下载地址指向本机或内网，已拒绝") << "song " << song;
  }
  // No request may arrive at all: the refusal has to come before the fetch, not after reading the
  // answer.
  EXPECT_TRUE(inside.requests().empty());
  EXPECT_TRUE(saved_files().empty());
}

TEST_F(MusicDownload, LinksThatCannotBeFetched) {
  // Two schemes that are not HTTP and a text that is no address. The first names a file that
  // exists on the machine, so following it would succeed and be noticed.
  const char* links[] = {"file:///etc/passwd", "ftp://127.0.0.1/song.mp3", "not a link"};
  for (const char* link : links) {
    auto server =
        serve([link](const LocalHttpServer&) { return std::string(R"({"code":200,"data":{"url":")") + link + "\"}}"; },
              audio("x"));
    const std::string error = error_of(*server, request_);
    EXPECT_EQ(error.rfind("下载音频失败: ", 0), 0u) << link << ": " << error;
  }
  EXPECT_TRUE(saved_files().empty());
}

TEST_F(MusicDownload, ARedirectToFileIsRefusedAndToHttpFollowed) {
  // The link itself is plain HTTP here; the forbidden scheme appears only in the redirect, so
  // checking the first address would not be enough.
  Reply to_file;
  to_file.status = 302;
  to_file.reason = "Found";
  to_file.headers = {{"Location", "file:///etc/passwd"}};
  auto refused = serve([](const LocalHttpServer& s) { return link_to(s); }, to_file);
  EXPECT_EQ(error_of(*refused, request_).rfind("下载音频失败: ", 0), 0u);

  LocalHttpServer moving([](const std::string& target) {
    if (target.starts_with("/lx/")) return json_reply("");
    if (target == "/old") {
      Reply r;
      r.status = 301;
      r.reason = "Moved Permanently";
      // A relative address, which has to be resolved against the server that sent the redirect.
      r.headers = {{"Location", "/new"}};
      return r;
    }
    return audio("moved audio");
  });
  LocalHttpServer service([&moving](const std::string&) {
    return json_reply(R"({"code":200,"data":{"music_url":")" + moving.url("/old") + "\"}}");
  });
  const auto saved = download_music(settings_for(service), request_);
  EXPECT_EQ(testing::read_file(saved.file_path), "moved audio");
}

TEST_F(MusicDownload, TheSizeLimitIsFiftyMebibytes) {
  // 52428800 bytes. A body of exactly this size is saved, and one byte more is refused.
  constexpr std::size_t kLimit = 50u * 1024 * 1024;
  // With and without a declared length: the announced size and the running count both hold the line.
  for (const bool send_length : {true, false}) {
    SCOPED_TRACE(send_length ? "with Content-Length" : "without Content-Length");
    {
      Reply exact = audio(std::string(kLimit, 'a'));
      exact.send_length = send_length;
      auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, exact);
      const auto saved = download_music(settings_for(*server), request_);
      EXPECT_EQ(std::filesystem::file_size(saved.file_path), kLimit);
    }
    // Removes the file that was rightly saved, so that the check at the end of the round speaks
    // only of the oversized one.
    for (auto& f : saved_files()) std::filesystem::remove(f);
    {
      Reply over = audio(std::string(kLimit + 1, 'a'));
      over.send_length = send_length;
      auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, over);
      // 52428801 bytes divided by 1048576 and rounded down is 50, which is why the message names
      // the same figure twice.
      EXPECT_EQ(error_of(*server, request_), "文件过大: 50 MB，超过50MB限制");
    }
    EXPECT_TRUE(saved_files().empty());
  }
}

TEST_F(MusicDownload, AnAnnouncedOversizeBodyIsRefusedWithoutWaitingForIt) {
  // The server promises 60 MB, sends a few bytes and then nothing: the size
  // error must come from the head, not a read failure at the time-out.
  Reply stalled = audio(std::string(64, 'a'));
  stalled.declared_length = 60ull * 1024 * 1024;
  stalled.stall_after_head = true;
  auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, stalled);
  auto settings = settings_for(*server);
  // Long enough that a client waiting for the body would visibly hang, and would then report a
  // read failure in place of the size.
  settings.download_timeout = std::chrono::seconds(20);
  std::string error;
  try {
    download_music(settings, request_);
  } catch (const MusicError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "文件过大: 60 MB，超过50MB限制");

  // The announced size is what the message shows, even when far beyond the limit.
  Reply huge = audio(std::string(4096, 'a'));
  // 300 MB and 5 bytes, shown as 300 after rounding down, although only 4096 bytes are really
  // sent.
  huge.declared_length = 300ull * 1024 * 1024 + 5;
  auto big = serve([](const LocalHttpServer& s) { return link_to(s); }, huge);
  EXPECT_EQ(error_of(*big, request_), "文件过大: 300 MB，超过50MB限制");

  EXPECT_TRUE(saved_files().empty());
}

TEST_F(MusicDownload, HostileFileNamesStayInsideTheBgmFolder) {
  // Paths that climb or are absolute, names with nothing usable, a zero byte among reserved
  // characters (16 bytes, hence the explicit length), and names too long for a file. The last two
  // kinds of long name also test cutting: one is not valid UTF-8, the other ends in multi-byte
  // characters.
  const std::string names[] = {
      "../../../../tmp/escape.mp3",
      "/etc/passwd",
      "..",
      "",
      std::string("a\0b/c\\d:e*f?.mp3", 16),
      std::string(5000, 'x') + ".mp3",
      std::string(600, '\xE9') + ".flac",  // not UTF-8
      std::string(400, 'n') + "音乐.mp3",
  };
  auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, audio("payload"));
  for (const auto& name : names) {
    MusicDownloadRequest request = request_;
    request.filename = name;
    const auto saved = download_music(settings_for(*server), request);
    const std::filesystem::path path(saved.file_path);
    EXPECT_EQ(path.parent_path(), bgm_dir()) << saved.file_path;
    // Common Linux file systems allow 255 bytes in a name, and the time prefix with its hyphen
    // already uses 14 of them.
    EXPECT_LE(path.filename().string().size(), 255u);
    // The relative path and the full path must name the same file after the name has been altered.
    EXPECT_EQ(saved.media_path, "bgm/" + path.filename().string());
    EXPECT_EQ(testing::read_file(path), "payload");
  }
  // Each name gave a file of its own, even those with hardly any text left.
  EXPECT_EQ(saved_files().size(), std::size(names));
  EXPECT_FALSE(std::filesystem::exists("/tmp/escape.mp3"));
}

TEST_F(MusicDownload, BlankKeywordFailsBeforeAnyRequest) {
  auto server = serve([](const LocalHttpServer& s) { return link_to(s); }, audio("x"));
  MusicDownloadRequest request = request_;
  // Spaces and a tab count as blank, just as an empty keyword would.
  request.keyword = " \t ";
  EXPECT_EQ(error_of(*server, request), "搜索关键词不能为空");
  // The keyword is checked before the network is used, so not even the link was requested.
  EXPECT_TRUE(server->requests().empty());
}

}  // namespace
}  // namespace pellow::music
