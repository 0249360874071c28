/*
 * Runs the music commands as the page would reach them: JSON arguments go in by command name and a
 * JSON value or an error text comes back. Most tests register the commands in a fresh table and
 * run one directly; the one about hanging calls goes through the dispatcher and its worker pools
 * instead. Local HTTP servers play the music service. The last test covers how the service address
 * is taken from the settings and the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "bridge/dispatcher.hpp"
#include "config/app_config.hpp"
#include "music_search/music_search_commands.hpp"
#include "music_test_env.hpp"

namespace pellow {
namespace {

using music::testing::json_reply;
using music::testing::LocalHttpServer;

class MusicCommands : public music::testing::MusicTest {
 protected:
  // Skips the dispatcher, so the thread named in the table entry plays no part here and the answer
  // is simply returned.
  Answer call(const CommandTable& table, const std::string& name, const std::string& args) {
    const auto* entry = table.find(name);
    EXPECT_NE(entry, nullptr) << name;
    return run_command(*entry, name, args);
  }
};

TEST_F(MusicCommands, SourcesAnswerOnTheMainThreadAndTheNetworkOnesOnTheNetworkWorkers) {
  CommandTable table;
  register_music_search_commands(table, music::MusicServiceSettings{"http://127.0.0.1:1/"});
  // The thread is a property of the table entry, so it can be checked without running anything.
  EXPECT_EQ(table.find("get_music_sources")->thread, CommandThread::Main);
  EXPECT_EQ(table.find("search_music")->thread, CommandThread::Network);
  EXPECT_EQ(table.find("download_music")->thread, CommandThread::Network);
  const Answer sources = call(table, "get_music_sources", "{}");
  ASSERT_TRUE(sources.ok);
  EXPECT_EQ(Json::parse(sources.value_json)[0]["id"], "xinghai");
}

TEST_F(MusicCommands, SearchAndDownloadThroughTheBridge) {
  // One handler plays both the service and the audio host. It may capture the server that is still
  // being constructed because it asks for the port only when a request arrives.
  LocalHttpServer server([&](const std::string& target) {
    if (target.starts_with("/song")) {
      music::testing::Reply r;
      r.body = "RIFF-audio";
      return r;
    }
    // Only the search request carries g=20, which tells it apart from the request for a song's
    // link.
    if (target.find("&g=20") != std::string::npos)
      return json_reply(R"({"code":200,"data":{"songs":[{"n":1,"name":"夜曲","singer":"周杰伦"}]}})");
    return json_reply(R"({"code":200,"data":{"url":"http://127.0.0.1:)" + std::to_string(server.port()) + "/song\"}}");
  });
  CommandTable table;
  register_music_search_commands(table, MusicSearchConfig{server.url(music::testing::kEndpointPath), 5, 5});

  const Answer found = call(table, "search_music", R"({"keyword":"夜曲","platform":"kg"})");
  ASSERT_TRUE(found.ok) << found.error;
  // The service's n and singer become index and artist, and the album it left out is answered as
  // an empty string. Comparing parsed values makes key order and spacing irrelevant.
  EXPECT_EQ(Json::parse(found.value_json), Json::parse(R"([{"index":1,"name":"夜曲","artist":"周杰伦","album":"",
    "sourceId":"xinghai","platform":"kg"}])"));

  const Answer saved =
      call(table, "download_music",
           R"({"keyword":"夜曲","platform":"kg","songIndex":1,"quality":"flac","filename":"夜曲.flac"})");
  ASSERT_TRUE(saved.ok) << saved.error;
  const Json value = Json::parse(saved.value_json);
  // Exactly filePath and mediaPath; an extra field would fail here.
  EXPECT_EQ(value.size(), 2u);
  EXPECT_EQ(music::testing::read_file(value["filePath"].get<std::string>()), "RIFF-audio");
  EXPECT_TRUE(value["mediaPath"].get<std::string>().starts_with("bgm/"));
}

TEST_F(MusicCommands, FourHangingNetworkCallsNeverHoldADeviceCommand) {
  // Made first, so that the server below goes first and lets the hanging calls end.
  ThreadPool tasks(4);
  // The four calls below would fill all four task workers if they ran there, and the device
  // command would then have to wait. Eight network workers can hold them all.
  ThreadPool network(8);
  // A service that never answers within the test.
  LocalHttpServer silent([](const std::string&) {
    music::testing::Reply r = json_reply("{}");
    // Far longer than the 2 seconds allowed to the device command, so no head arrives to free a
    // worker in the meantime.
    r.delay_head = std::chrono::seconds(60);
    return r;
  });
  CommandTable table;
  register_music_search_commands(table, MusicSearchConfig{silent.url(music::testing::kEndpointPath), 30, 30});
  // Stands in for the output-device commands, which run as tasks.
  table.add("set_audio_output_device", CommandThread::Task, [](CommandArgs&) { return Json(nullptr); });
  const TaskRunners runners{tasks, network};
  // Each promise is shared with its callback. This vector is destroyed before the server and the
  // pools, so a late answer still needs a live promise to set.
  std::vector<std::shared_ptr<std::promise<void>>> hanging;
  // Two rounds of one search and one download make the four hanging calls. The loop after it waits
  // until the server has seen four requests, so that the device command is not sent to idle
  // workers.
  for (int i = 0; i < 2; ++i) {
    auto searched = std::make_shared<std::promise<void>>();
    dispatch_command(
        table, "search_music", R"({"keyword":"雨","platform":"all"})", [searched](Answer) { searched->set_value(); },
        runners);
    hanging.push_back(searched);
    auto done = std::make_shared<std::promise<void>>();
    dispatch_command(
        table, "download_music", R"({"keyword":"雨","platform":"kg","songIndex":0,"quality":"128","filename":"a"})",
        [done](Answer) { done->set_value(); }, runners);
    hanging.push_back(done);
  }
  while (silent.requests().size() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  std::promise<Answer> device;
  // Taken before the dispatch so that time spent in the queue counts as well.
  const auto asked = std::chrono::steady_clock::now();
  dispatch_command(
      table, "set_audio_output_device", "{}", [&](Answer a) { device.set_value(a); }, runners);
  auto answer = device.get_future();
  // The bounded wait turns a blocked command into a failure instead of a test that hangs.
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(2)), std::future_status::ready);
  EXPECT_TRUE(answer.get().ok);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
  // The hanging calls end with the server; the pools then stop.
}

TEST_F(MusicCommands, ErrorsAreAnsweredAsText) {
  CommandTable table;
  register_music_search_commands(table, music::MusicServiceSettings{"http://127.0.0.1:1/"});
  // A keyword of one space counts as empty.
  const Answer blank = call(table, "search_music", R"({"keyword":" ","platform":"all"})");
  EXPECT_FALSE(blank.ok);
  EXPECT_EQ(blank.error, "搜索关键词不能为空");
  // songIndex is left out while the other arguments are valid, so the error must name that key and
  // the command.
  const Answer missing =
      call(table, "download_music", R"({"keyword":"a","platform":"kg","quality":"128","filename":"a"})");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(
      missing.error,
      "invalid args `songIndex` for command `download_music`: command download_music missing required key songIndex");
  const Answer negative =
      call(table, "download_music", R"({"keyword":"a","platform":"kg","songIndex":-1,"quality":"128","filename":"a"})");
  EXPECT_FALSE(negative.ok);
  // Only the start is compared: it must name the argument and the command, while the reason after
  // it may be worded freely.
  EXPECT_TRUE(negative.error.starts_with("invalid args `songIndex` for command `download_music`: ")) << negative.error;
}

TEST_F(MusicCommands, TheEndpointSettingIsOverriddenFromTheEnvironment) {
  // With the variable unset, loading must leave the built-in address as it is.
  EXPECT_EQ(load_settings(built_in_config()).music_search.endpoint, built_in_config().music_search.endpoint);
  EXPECT_TRUE(built_in_config().music_search.endpoint.ends_with("/lx/api/api.php"));
  ::setenv("PELLOW_MUSIC_SEARCH_ENDPOINT", "http://127.0.0.1:9/lx/api/api.php", 1);
  // The settings are read while the variable is set. It is removed straight afterwards, so that
  // later tests in this process do not inherit it.
  const auto settings = load_settings(built_in_config());
  ::unsetenv("PELLOW_MUSIC_SEARCH_ENDPOINT");
  EXPECT_EQ(settings.music_search.endpoint, "http://127.0.0.1:9/lx/api/api.php");
  // The variable replaces only the address; the time-outs still hold their 10 and 60 seconds.
  EXPECT_EQ(settings.music_search.search_timeout_seconds, 10);
  EXPECT_EQ(settings.music_search.download_timeout_seconds, 60);
}

}  // namespace
}  // namespace pellow
