/*
 * Drives the music search end to end against a local HTTP server that each test starts with its
 * own canned replies. A test checks what comes out on both sides: the request targets the server
 * recorded, and either the parsed results or the text of the thrown MusicError, which error_of
 * turns into a plain string. Settings come from settings_for, so a server has to exist before the
 * search that uses it. Expected results are compared as whole JSON documents, so a changed,
 * missing or additional field fails too.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "music_search/music_service.hpp"
#include "music_test_env.hpp"

namespace pellow::music {
namespace {

using testing::json_reply;
using testing::LocalHttpServer;
using testing::query_value;
using testing::Reply;

class MusicSearch : public testing::MusicTest {};

// Only MusicError is caught; another exception type escapes and fails the test. The marker for
// success is not "", because an empty message is itself an expected error when the service refuses
// without a msg.
std::string error_of(const MusicServiceSettings& settings, const std::string& keyword, const std::string& platform) {
  try {
    search_music(settings, keyword, platform);
  } catch (const MusicError& e) {
    return e.what();
  }
  return "(no error)";
}

// An item's n becomes the index only if it is a non-negative integer; otherwise its position in
// the list is used. So 7 stays 7, while -3 gives 2, 2.0 gives 3 and the bare string gives 4.
// Missing or wrongly typed texts become "", and a null singer falls back to artist. Results carry
// the caller's tx although the service was asked for qq.
TEST_F(MusicSearch, OnePlatformSendsTheServiceNameAndAnswersTheCallersId) {
  LocalHttpServer server([](const std::string&) {
    return json_reply(R"({"code":200,"data":{"songs":[
      {"n":7,"name":"晴天","singer":"周杰伦","album":"叶惠美"},
      {"name":"稻香","artist":"周杰伦"},
      {"n":-3,"name":5,"singer":null,"artist":"某人","album":7},
      {"n":2.0,"name":"浮点"},
      "not an object"]}})");
  });
  const auto results = search_music(settings_for(server), "晴 天", "tx");
  const auto requests = server.requests();
  // An assertion, since the next line indexes the first request.
  ASSERT_EQ(requests.size(), 1u);
  // Each UTF-8 byte is encoded by itself, so 晴 becomes %E6%99%B4, and a space becomes %20 rather
  // than a plus.
  EXPECT_EQ(requests[0], "/lx/api/api.php?source=qq&msg=%E6%99%B4%20%E5%A4%A9&n=0&g=20");
  EXPECT_EQ(to_json(results), Json::parse(R"([
    {"index":7,"name":"晴天","artist":"周杰伦","album":"叶惠美","sourceId":"xinghai","platform":"tx"},
    {"index":1,"name":"稻香","artist":"周杰伦","album":"","sourceId":"xinghai","platform":"tx"},
    {"index":2,"name":"","artist":"某人","album":"","sourceId":"xinghai","platform":"tx"},
    {"index":3,"name":"浮点","artist":"","album":"","sourceId":"xinghai","platform":"tx"},
    {"index":4,"name":"","artist":"","album":"","sourceId":"xinghai","platform":"tx"}])"));
}

// Outer spaces are sent too; nothing is trimmed. The plus must go out as %2B, since form decoders
// read a bare plus as a space.
TEST_F(MusicSearch, TheKeywordIsSentAsGivenAndUnknownPlatformsUnchanged) {
  LocalHttpServer server([](const std::string&) { return json_reply(R"({"code":200,"data":{"songs":[]}})"); });
  EXPECT_TRUE(search_music(settings_for(server), "  a+b  ", "wy").empty());
  EXPECT_EQ(server.requests().at(0), "/lx/api/api.php?source=wy&msg=%20%20a%2Bb%20%20&n=0&g=20");
}

// The ideographic and the no-break space count as blank as well. The server would answer with a
// success, so both the error and the empty request log show that the keyword is checked first.
TEST_F(MusicSearch, BlankKeywordsFailBeforeAnyRequest) {
  LocalHttpServer server([](const std::string&) { return json_reply(R"({"code":200})"); });
  for (const char* keyword : {"", "   ", "\t\n", "\u3000 \u00A0"})
    EXPECT_EQ(error_of(settings_for(server), keyword, "kg"), "搜索关键词不能为空") << keyword;
  EXPECT_TRUE(server.requests().empty());
}

// With code 200, absent, null or oddly shaped data means no songs, not an error. The last body has
// an item, but under list instead of songs, so it is not found.
TEST_F(MusicSearch, ServiceAnswersThatAreEmptySuccesses) {
  const char* bodies[] = {R"({"code":200})", R"({"code":200,"data":null})", R"({"code":200,"data":[1]})",
                          R"({"code":200,"data":{"songs":{"a":1}}})", R"({"code":200,"data":{"list":[{}]}})"};
  for (const char* body : bodies) {
    LocalHttpServer server([body](const std::string&) { return json_reply(body); });
    EXPECT_TRUE(search_music(settings_for(server), "x", "kg").empty()) << body;
  }
}

TEST_F(MusicSearch, FailuresOfOnePlatform) {
  // prefix_only is for messages that end in text from the JSON parser or the HTTP client, whose
  // wording should not be pinned here.
  struct Case {
    Reply reply;
    std::string expected;
    bool prefix_only;
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  };
  // The head is held back for 10 s while this case's time-out is 300 ms, so the client gives up
  // long before the reply starts.
  Reply stalled = json_reply(R"({"code":200})");
  stalled.delay_head = std::chrono::seconds(10);
  // A refusal shows the service's msg alone, or "" without one. The last body is well-formed JSON
  // with a msg of 17 << 20 = 17,825,792 bytes, so its size alone has to make it fail, and it is
  // reported as a parse failure.
  const Case cases[] = {
      {json_reply(R"({"code":403,"msg":"请求过于频繁"})"), "请求过于频繁", false},
      {json_reply(R"({"code":500})"), "", false},
      {json_reply("<html>bad gateway</html>"), "解析失败: ", true},
      {json_reply(R"({"code":200,"code":200})"), "解析失败: ", true},
      {stalled, "搜索请求失败: ", true, std::chrono::milliseconds(300)},
      {json_reply(R"({"code":200,"msg":")" + std::string(17u << 20, 'a') + "\"}"), "解析失败: ", true},
  };
  for (const auto& c : cases) {
    LocalHttpServer server([&](const std::string&) { return c.reply; });
    auto settings = settings_for(server);
    settings.search_timeout = c.timeout;
    const std::string error = error_of(settings, "x", "kg");
    if (c.prefix_only) {
      // rfind from position 0 can match only at the start, which makes this a prefix test.
      EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
      EXPECT_GT(error.size(), c.expected.size()) << "the client's message follows";
    } else {
      EXPECT_EQ(error, c.expected);
    }
  }
}

// The code inside the JSON envelope decides, so a 500 with code 200 still yields its song.
TEST_F(MusicSearch, TheHttpStatusOfASearchIsNotChecked) {
  LocalHttpServer server([](const std::string&) {
    Reply r = json_reply(R"({"code":200,"data":{"songs":[{"name":"a"}]}})");
    r.status = 500;
    r.reason = "Internal Server Error";
    return r;
  });
  EXPECT_EQ(search_music(settings_for(server), "x", "mg").size(), 1u);
}

// The same refused connection reads differently by mode: one platform reports its own send
// failure, while "all" drops each failure and ends with the general message.
TEST_F(MusicSearch, NothingListeningIsASendFailure) {
  MusicServiceSettings settings{"http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/lx/api/api.php"};
  EXPECT_EQ(error_of(settings, "x", "kg").rfind("搜索请求失败: ", 0), 0u);
  EXPECT_EQ(error_of(settings, "x", "all"), "所有平台搜索失败，请检查网络连接");
}

// The new path lacks the /lx/ prefix, so the second request gets the songs instead of another
// redirect. The two recorded requests are the original and the followed one.
TEST_F(MusicSearch, ARedirectIsFollowed) {
  LocalHttpServer server([](const std::string& target) {
    if (target.starts_with("/lx/")) {
      Reply r;
      r.status = 302;
      r.reason = "Found";
      r.headers = {{"Location", "/moved?" + target.substr(target.find('?') + 1)}};
      return r;
    }
    return json_reply(R"({"code":200,"data":{"songs":[{"name":"搬家"}]}})");
  });
  const auto results = search_music(settings_for(server), "x", "kg");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].name, "搬家");
  EXPECT_EQ(server.requests().size(), 2u);
}

// The variables name a port where nothing listens, so a client that honoured them would throw
// instead of returning the song. They are unset before the check to keep them from leaking into
// later tests.
TEST_F(MusicSearch, ProxySettingsOfTheEnvironmentAreIgnored) {
  LocalHttpServer server([](const std::string&) { return json_reply(R"({"code":200,"data":{"songs":[{}]}})"); });
  const std::string dead = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::setenv(name, dead.c_str(), 1);
  const auto results = search_music(settings_for(server), "x", "kg");
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
  EXPECT_EQ(results.size(), 1u);
}

// Songs are duplicates when name and artist both match exactly, within a platform or across them,
// and the first one wins. "周杰 伦" with a space is therefore kept, and so is "七里香_周杰伦" without
// artist, which would collide if the two were merely joined by an underscore. Indexes are not
// renumbered: the first song of mg is dropped, yet its second keeps 1.
TEST_F(MusicSearch, AllPlatformsInOrderDroppingFailuresAndLaterDuplicates) {
  LocalHttpServer server([](const std::string& target) {
    const std::string source = query_value(target, "source");
    if (source == "kg") return json_reply("not json");
    if (source == "qq")
      return json_reply(
          R"({"code":200,"data":{"songs":[{"name":"晴天","singer":"周杰伦"},{"name":"七里香","singer":"周杰伦"},
                          {"name":"晴天","singer":"周杰伦"}]}})");
    return json_reply(
        R"({"code":200,"data":{"songs":[{"name":"晴天","singer":"周杰伦"},{"name":"晴天","singer":"周杰 伦"},
                          {"n":9,"name":"七里香_周杰伦","singer":""}]}})");
  });
  const auto results = search_music(settings_for(server), "晴天", "all");
  EXPECT_EQ(to_json(results), Json::parse(R"([
    {"index":0,"name":"晴天","artist":"周杰伦","album":"","sourceId":"xinghai","platform":"tx"},
    {"index":1,"name":"七里香","artist":"周杰伦","album":"","sourceId":"xinghai","platform":"tx"},
    {"index":1,"name":"晴天","artist":"周杰 伦","album":"","sourceId":"xinghai","platform":"mg"},
    {"index":9,"name":"七里香_周杰伦","artist":"","album":"","sourceId":"xinghai","platform":"mg"}])"));
  // The failing kg is asked first and does not stop the others; each platform gets one request.
  std::vector<std::string> sources;
  for (const auto& t : server.requests()) sources.push_back(query_value(t, "source"));
  EXPECT_EQ(sources, (std::vector<std::string>{"kg", "qq", "migu"}));
}

// Three successful but empty answers count as failure here, unlike the empty result of a single
// platform.
TEST_F(MusicSearch, AllPlatformsEmptyIsAFailure) {
  LocalHttpServer server([](const std::string&) { return json_reply(R"({"code":200,"data":{}})"); });
  EXPECT_EQ(error_of(settings_for(server), "x", "all"), "所有平台搜索失败，请检查网络连接");
  EXPECT_EQ(server.requests().size(), 3u);
}

// The error names the source rather than a failed send, so the id is refused before the address
// matters.
TEST_F(MusicSearch, OnlyTheBuiltInSourceIsKnown) {
  const auto client = make_service_client(std::chrono::seconds(1));
  try {
    dispatch_search("other", "http://127.0.0.1:1/", "x", "kg", client);
    ADD_FAILURE();
  } catch (const MusicError& e) {
    EXPECT_STREQ(e.what(), "未知音源: other");
  }
}

}  // namespace
}  // namespace pellow::music
