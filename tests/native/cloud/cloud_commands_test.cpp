/*
 * Drives the cloud download commands through the real command table and dispatcher, against an
 * HTTP server on this machine. The fixture points the configuration folder at a temporary one,
 * registers the commands with a recording event sink and runs each call on a thread pool, handing
 * back a future. A test can therefore watch progress events while a download is still running, and
 * cancel it with a second call.
 */
#include "cloud/cloud_commands.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <mutex>

#include "bridge/dispatcher.hpp"
#include "file_content.hpp"
#include "local_http_server.hpp"
#include "temp_folder.hpp"

namespace pellow {
namespace {

using namespace std::chrono_literals;
using test_support::LocalHttpServer;
using test_support::Reply;

// Downloads emit from pool threads while the test thread reads, so both sides take the mutex.
// events() returns a copy, which stays valid after the lock is released.
class RecordingEvents : public EventSink {
 public:
  void emit(const std::string& event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(event, payload);
  }
  std::vector<std::pair<std::string, Json>> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, Json>> events_;
};

class CloudCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    register_cloud_commands(table_, events_);
  }
  // Runs the call to its end on a worker, as the shell does.
  std::future<Answer> call(const std::string& name, const Json& args) {
    // The callback shares ownership of the promise, so the promise lives until the answer arrives,
    // even though call() has returned by then.
    auto answer = std::make_shared<std::promise<Answer>>();
    auto future = answer->get_future();
    // Both runners are the same pool, so a command meant for the main thread runs on a worker too,
    // and the test thread may block in get().
    EXPECT_TRUE(dispatch_command(
        table_, name, args.dump(), [answer](Answer a) { answer->set_value(a); }, TaskRunners{pool_, pool_}));
    return future;
  }
  static Json request(const std::string& id, const std::string& url) {
    return Json{{"request", {{"downloadId", id}, {"url", url}, {"kind", "cloud"}, {"filename", "boom.mp3"}}}};
  }

  test_support::TempFolder folder_{"pellow-cloud-cmd"};
  RecordingEvents events_;
  CommandTable table_;
  // Declared last and so destroyed first, while the table and the events its jobs use still exist.
  // Several workers let a cancel run while a download occupies one of them.
  ThreadPool pool_{4};
};

TEST_F(CloudCommands, ADownloadAnswersItsFileAndReportsProgressAFewTimesASecond) {
  Reply slow;
  slow.headers = {{"Content-Type", "audio/mpeg"}};
  slow.body = test_support::pseudo_random_bytes(1500, 3);
  slow.drip = 1ms;  // about two seconds, a byte at a time
  LocalHttpServer server([&](const std::string&) { return slow; });
  const Answer answer = call("download_cloud_media", request("d-1", server.url("/boom.mp3"))).get();
  ASSERT_TRUE(answer.ok) << answer.error;
  const Json saved = Json::parse(answer.value_json);
  EXPECT_EQ(test_support::read_file(saved["filePath"].get<std::string>()), slow.body);
  EXPECT_TRUE(saved["mediaPath"].get<std::string>().starts_with("misc/"));
  const auto events = events_.events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_LE(events.size(), 15u);  // throttled, not one per piece
  EXPECT_EQ(events.front().first, kCloudDownloadProgressEvent);
  // The first event comes before any body byte: nothing received yet, but the length is already
  // known from the reply's head.
  EXPECT_EQ(events.front().second, (Json{{"downloadId", "d-1"}, {"received", 0}, {"contentLength", 1500}}));
  for (const auto& [name, payload] : events) EXPECT_EQ(payload["downloadId"], "d-1");
}

TEST_F(CloudCommands, CancelReachesTheDownloadByItsId) {
  Reply stalled;
  stalled.body = std::string(64, 's');
  stalled.stall_after_head = true;
  LocalHttpServer server([&](const std::string&) { return stalled; });
  // Waiting for the first event makes sure that the cancel meets a running download and not one
  // that has yet to start.
  auto running = call("download_cloud_media", request("d-2", server.url("/boom.mp3")));
  while (events_.events().empty()) std::this_thread::sleep_for(10ms);
  const Answer cancelled = call("cancel_cloud_download", Json{{"downloadId", "d-2"}}).get();
  EXPECT_TRUE(cancelled.ok);
  ASSERT_EQ(running.wait_for(5s), std::future_status::ready);
  const Answer answer = running.get();
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "已取消下载。");
}

TEST_F(CloudCommands, RequestErrorsNameTheRecord) {
  // Of the absent fields, url is the one the error names.
  const Answer answer = call("download_cloud_media", Json{{"request", {{"downloadId", "x"}}}}).get();
  EXPECT_EQ(answer.error, "invalid args `request` for command `download_cloud_media`: missing field `url`");
  // The registration is checked directly, because call() uses one pool for both runners and would
  // not notice a wrong thread.
  EXPECT_EQ(table_.find("download_cloud_media")->thread, CommandThread::Network);
  EXPECT_EQ(table_.find("cancel_cloud_download")->thread, CommandThread::Main);
}

}  // namespace
}  // namespace pellow
