// A real server on 127.0.0.1, asked by a plain socket client.
#include "media_server/media_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback_client.hpp"

namespace pellow {
namespace {
namespace fs = std::filesystem;

using namespace media_server_testing;

// Gives each test a folder tree of its own: media, which the scope allows together with its
// subfolders, and secret, which it does not. A symbolic link inside media points at the file in
// secret. The helpers build request targets that carry the server's secret and send one request
// per connection.
class MediaServerTest : public ::testing::Test {
 protected:
  fs::path home;
  LocalFileScope scope;
  std::string content;

  void SetUp() override {
    // The process id and the test name keep tests that run at the same time apart.
    home = fs::temp_directory_path() / ("media-server-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(home);
    fs::create_directories(home / "media" / "sounds");
    fs::create_directories(home / "secret");
    // The repeating alphabet makes a wrong offset visible: byte 100 is 'a' + 100 % 26 = 'w'. The
    // first four bytes are then replaced by a mark that is easy to find in a reply.
    for (int i = 0; i < 300000; ++i) content += static_cast<char>('a' + i % 26);
    content.replace(0, 4, "RIFF");
    std::ofstream(home / "media" / "sounds" / "a b.wav", std::ios::binary) << content;
    std::ofstream(home / "media" / "sounds" / "empty.wav", std::ios::binary);
    std::ofstream(home / "secret" / "key.txt") << "secret";
    fs::create_symlink(home / "secret" / "key.txt", home / "media" / "sounds" / "escape.mp3");
    // The call returns an error value, so false means that the folder was allowed.
    ASSERT_FALSE(scope.allow_directory(home / "media", true));
  }
  void TearDown() override { fs::remove_all(home); }

  std::string target(const MediaServer& server, const fs::path& file) const {
    const std::string base = server.base_url();
    return base.substr(base.find('/', 7)) + percent_encode(file.string());
  }

  Reply ask(const MediaServer& server, const std::string& request) const {
    int fd = connect_to(server.port());
    EXPECT_GE(fd, 0);
    ::send(fd, request.data(), request.size(), 0);
    // Returns only when the server closes the connection, so a request passed to ask() has to
    // bring that about; get() does so with its Connection header.
    Reply r = parse_reply(read_all(fd));
    ::close(fd);
    return r;
  }

  Reply get(const MediaServer& server, const std::string& path_target, const std::string& extra = "") const {
    // `extra` holds whole header lines, each with its own line end, because the blank line that
    // ends the head follows at once.
    return ask(server, "GET " + path_target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + extra + "\r\n");
  }
};

TEST_F(MediaServerTest, ListensOnLoopbackWithASecretInTheBase) {
  MediaServer server(scope, "pellow://app");
  const std::string base = server.base_url();
  EXPECT_EQ(base.rfind("http://127.0.0.1:" + std::to_string(server.port()) + "/", 0), 0u);
  // The 33 characters after the port's slash are a secret of 32 and the closing slash.
  EXPECT_EQ(base.size(), std::string("http://127.0.0.1:/").size() + std::to_string(server.port()).size() + 33);
  MediaServer other(scope, "pellow://app");
  EXPECT_NE(other.port(), server.port());
  // The secret is made for each server, not once for the process.
  EXPECT_NE(other.base_url().substr(other.base_url().size() - 33), base.substr(base.size() - 33));
}

TEST_F(MediaServerTest, ServesWholeFilesAndRanges) {
  MediaServer server(scope, "pellow://app");
  const auto file = target(server, home / "media" / "sounds" / "a b.wav");
  Reply whole = get(server, file);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, content);
  EXPECT_NE(whole.head.find("Content-Type: audio/wav"), std::string::npos) << whole.head;
  EXPECT_NE(whole.head.find("Accept-Ranges: bytes"), std::string::npos);

  // `first` and `length` give the part of the content the body must equal. "-5" means the last
  // five bytes, so it starts at 300000 - 5 = 299995. An end beyond the file is clipped to 299999.
  // A start equal to the size has no byte to give and is a 416. "5-1" runs backwards and is
  // ignored, so the whole file comes with a 200.
  struct Case {
    std::string range;
    int status;
    std::size_t first;
    std::size_t length;
    std::string content_range;
  } cases[] = {
      {"bytes=100-199", 206, 100, 100, "bytes 100-199/300000"},
      {"bytes=299990-", 206, 299990, 10, "bytes 299990-299999/300000"},
      {"bytes=-5", 206, 299995, 5, "bytes 299995-299999/300000"},
      {"bytes=0-999999", 206, 0, 300000, "bytes 0-299999/300000"},
      {"bytes=300000-", 416, 0, 0, "bytes */300000"},
      {"bytes=5-1", 200, 0, 300000, ""},
  };
  for (const auto& c : cases) {
    Reply r = get(server, file, "Range: " + c.range + "\r\n");
    EXPECT_EQ(r.status, c.status) << c.range;
    EXPECT_EQ(r.body, content.substr(c.first, c.length)) << c.range;
    if (!c.content_range.empty()) {
      EXPECT_NE(r.head.find("Content-Range: " + c.content_range), std::string::npos) << r.head;
    }
  }
  // HEAD must announce the same length as GET while sending no body.
  Reply head = ask(server, "HEAD " + file + " HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
  EXPECT_NE(head.head.find("Content-Length: 300000"), std::string::npos);
  // A file of zero bytes is an ordinary answer, not an error.
  EXPECT_EQ(get(server, target(server, home / "media" / "sounds" / "empty.wav")).status, 200);
}

TEST_F(MediaServerTest, RefusesWhatTheScopeOrTheSecretDoesNotAllow) {
  MediaServer server(scope, "pellow://app");
  const std::string base = server.base_url();
  const std::string prefix = base.substr(base.find('/', 7));
  // With the right secret, a path outside the allowed folder is a 403, and so is a missing file,
  // which therefore looks the same as a forbidden one. The link is judged by its target and ".."
  // by where it leads; a relative path is refused too. A wrong or absent secret gives 404, as does
  // a path with an encoded zero byte.
  struct Case {
    std::string target;
    int status;
  } cases[] = {
      {prefix + percent_encode((home / "secret" / "key.txt").string()), 403},
      {prefix + percent_encode((home / "media" / "sounds" / "escape.mp3").string()), 403},
      {prefix + percent_encode((home / "media" / "sounds" / ".." / ".." / "secret" / "key.txt").string()), 403},
      {prefix + percent_encode((home / "media" / "sounds" / "missing.wav").string()), 403},
      {prefix + "sounds%2Fa.wav", 403},
      {prefix + "%2Fa%00b", 404},
      {"/00000000000000000000000000000000/" + percent_encode((home / "media" / "sounds" / "a b.wav").string()), 404},
      {"/" + percent_encode((home / "media" / "sounds" / "a b.wav").string()), 404},
  };
  for (const auto& c : cases) EXPECT_EQ(get(server, c.target).status, c.status) << c.target;
  const auto file = target(server, home / "media" / "sounds" / "a b.wav");
  // The target is valid, so only the method can be the reason for the 405.
  EXPECT_EQ(ask(server, "POST " + file + " HTTP/1.1\r\nConnection: close\r\n\r\n").status, 405);
  EXPECT_EQ(ask(server, "nonsense\r\n\r\n").status, 400);
}

TEST_F(MediaServerTest, AnswersCorsOnlyForThePageOrigin) {
  MediaServer server(scope, "pellow://app");
  const auto file = target(server, home / "media" / "sounds" / "a b.wav");
  Reply own = get(server, file, "Origin: pellow://app\r\nRange: bytes=0-3\r\n");
  EXPECT_NE(own.head.find("Access-Control-Allow-Origin: pellow://app"), std::string::npos);
  Reply other = get(server, file, "Origin: http://evil.example\r\n");
  // A foreign origin is not named in the reply, so a browser keeps the answer from that page's
  // scripts.
  EXPECT_EQ(other.head.find("Access-Control-Allow-Origin"), std::string::npos);
  // A browser may send such an OPTIONS request before a cross-origin request with extra headers.
  // The answer has to name Range for the page to be allowed to send it.
  Reply preflight = ask(server, "OPTIONS " + file + " HTTP/1.1\r\nOrigin: pellow://app\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(preflight.status, 204);
  EXPECT_NE(preflight.head.find("Access-Control-Allow-Headers: Range"), std::string::npos);
}

TEST_F(MediaServerTest, KeepsAConnectionForSeveralRequests) {
  MediaServer server(scope, "pellow://app");
  const auto file = target(server, home / "media" / "sounds" / "a b.wav");
  // Both requests leave in one send, before an answer is read, so the server has to keep the bytes
  // behind the first head for the next round. Only the second asks to close, which is what ends
  // read_all.
  const std::string two = "GET " + file + " HTTP/1.1\r\nRange: bytes=0-3\r\n\r\nGET " + file +
                          " HTTP/1.1\r\nRange: bytes=4-7\r\nConnection: close\r\n\r\n";
  int fd = connect_to(server.port());
  ::send(fd, two.data(), two.size(), 0);
  const std::string raw = read_all(fd);
  ::close(fd);
  // Starting at 1 skips the first reply's own status line at offset 0. The text is cut exactly
  // where the second reply begins, so a stray byte after the first body would show in the
  // comparison.
  const auto second = raw.find("HTTP/1.1 206", 1);
  ASSERT_NE(second, std::string::npos) << raw;
  EXPECT_EQ(parse_reply(raw.substr(0, second)).body, "RIFF");
  EXPECT_EQ(parse_reply(raw.substr(second)).body, content.substr(4, 4));
}

TEST_F(MediaServerTest, StopsWithConnectionsStillOpen) {
  // Held by pointer so that the server can be destroyed in the middle of the test, while the
  // client is still connected.
  auto server = std::make_unique<MediaServer>(scope, "pellow://app");
  int idle = connect_to(server->port());
  ASSERT_GE(idle, 0);
  // The destructor has to end the idle connection itself, as this client neither sends nor closes.
  // Otherwise the read below would not return.
  server.reset();
  EXPECT_EQ(read_all(idle), "");
  ::close(idle);
}

// Whether the server closed the connection within `limit` (it may have sent
// an answer first).
bool closed_within(int fd, std::chrono::milliseconds limit) {
  // A fixed end time is used instead of a timeout for each poll, so bytes that keep arriving
  // cannot stretch the wait.
  const auto end = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the time left decides.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // Zero is an orderly close, and an error such as a reset counts as closed as well. Bytes of an
    // answer are dropped and the loop goes on.
    if (n <= 0) return true;
  }
}

TEST_F(MediaServerTest, ADribbledRequestHeadIsCutOffAtItsDeadline) {
  MediaServer::Limits limits;
  // At a byte every 200 ms, a client has sent only about five bytes when this deadline comes, so
  // no head is near its end.
  limits.head_deadline = std::chrono::milliseconds(1000);
  MediaServer server(scope, "pellow://app", limits);
  // There is no blank line at the end, so the head would stay unfinished even if all of it were
  // sent.
  const std::string request = "GET " + target(server, home / "media" / "sounds" / "a b.wav") + " HTTP/1.1\r\n";
  // More dribbling clients than the server has connections: every one sends
  // a byte of its head now and then, well inside the idle limit.
  std::vector<int> dribblers;
  for (int i = 0; i < 40; ++i) dribblers.push_back(connect_to(server.port()));
  std::atomic<bool> dribbling{true};
  std::thread dribble([&] {
    for (std::size_t at = 0; dribbling && at < request.size(); ++at) {
      // The server closes these sockets while the thread is still writing. Without MSG_NOSIGNAL
      // the resulting SIGPIPE would end the test program.
      for (int fd : dribblers) ::send(fd, &request[at], 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  // The clients are checked one after another, each with a fresh 4 s. One that was cut off during
  // an earlier wait returns at once.
  for (int fd : dribblers) EXPECT_TRUE(closed_within(fd, std::chrono::milliseconds(4000)));
  // With the dribblers gone a real request is answered, though they go on.
  const Reply served = get(server, target(server, home / "media" / "sounds" / "a b.wav"), "Range: bytes=0-3\r\n");
  EXPECT_EQ(served.status, 206);
  EXPECT_EQ(served.body, "RIFF");
  // The thread is stopped and joined before the sockets are closed; otherwise it could write to a
  // descriptor number that has been given out again.
  dribbling = false;
  dribble.join();
  for (int fd : dribblers) ::close(fd);
}

TEST_F(MediaServerTest, AKeptConnectionMayWaitLongerThanTheHeadDeadlineBetweenRequests) {
  MediaServer::Limits limits;
  limits.head_deadline = std::chrono::milliseconds(500);
  MediaServer server(scope, "pellow://app", limits);
  const auto file = target(server, home / "media" / "sounds" / "a b.wav");
  int fd = connect_to(server.port());
  const std::string first = "GET " + file + " HTTP/1.1\r\nRange: bytes=0-3\r\n\r\n";
  ::send(fd, first.data(), first.size(), 0);
  std::string raw;
  char buffer[4096];
  // The connection stays open, so read_all would block here. The range 0-3 makes RIFF the last
  // four bytes of the reply, so once they are in, nothing of it is left to mix with the second
  // one.
  while (raw.find("RIFF") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    raw.append(buffer, static_cast<std::size_t>(n));
  }
  // More than twice the 500 ms deadline. The test fails if the time for the second head is counted
  // from the end of the first answer.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const std::string second = "GET " + file + " HTTP/1.1\r\nRange: bytes=4-7\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(fd, second.data(), second.size(), MSG_NOSIGNAL), static_cast<ssize_t>(second.size()));
  const Reply reply = parse_reply(read_all(fd));
  ::close(fd);
  EXPECT_EQ(reply.status, 206);
  EXPECT_EQ(reply.body, content.substr(4, 4));
}

// CPU time (user and system) a process has used, in clock ticks.
long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself contain blanks or
  // parentheses, so the text is cut after the last one. Adding 2 skips it and the blank behind it,
  // and the next field is number 3.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  // The counter follows the kernel's numbering of the fields: 14 is user time and 15 is system
  // time.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST_F(MediaServerTest, OutOfDescriptorsTheServerWaitsInsteadOfSpinningAndServesLater) {
  // Carries the port from the child to the test, and at the same time tells it that the child is
  // ready.
  int port_pipe[2];
  ASSERT_EQ(::pipe(port_pipe), 0);
  // The server gets a process of its own so that the lowered limit does not touch the test's
  // client sockets and its CPU time can be measured alone.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The server alone in a process whose open-file limit lets it hold four
    // connections and nothing more.
    MediaServer::Limits limits;
    limits.head_deadline = std::chrono::milliseconds(20000);
    MediaServer server(scope, "pellow://app", limits);
    std::set<int> open;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
      open.insert(std::stoi(entry.path().filename().string()));
    // Descriptors take the lowest free numbers: the limit leaves four of them.
    int limit_number = 0;
    // With 0 to 6 and 8 in the set, the free numbers counted are 7, 9, 10 and 11, and the loop
    // ends with limit_number at 12.
    for (int free_numbers = 0; free_numbers < 4; ++limit_number)
      if (!open.count(limit_number)) ++free_numbers;
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // The soft limit is one above the highest number that may be given out. It is lowered only
    // now, after the server has opened what it needs for itself; the hard limit stays as it was
    // read.
    limit.rlim_cur = static_cast<rlim_t>(limit_number);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // Sent after the limit is in force, so no client can connect before that.
    const std::uint16_t port = server.port();
    ::write(port_pipe[1], &port, sizeof port);
    ::pause();
    ::_exit(0);
  }
  ::close(port_pipe[1]);
  std::uint16_t port = 0;
  // Blocks until the child has written its port.
  ASSERT_EQ(::read(port_pipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
  ::close(port_pipe[0]);

  std::vector<int> clients;
  // connect succeeds even for clients the server cannot accept yet, because the kernel completes
  // the connection and keeps it in the listen queue.
  for (int i = 0; i < 6; ++i) clients.push_back(connect_to(port));
  // Gives the server time to take what it can and to run into its limit before the measurement
  // starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long before = cpu_ticks(child);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const long used = cpu_ticks(child) - before;
  // At 100 ticks a second the limit below is 100 / 25 = 4 ticks, or 40 ms, while a spinning loop
  // could use up to 150 in the 1.5 s.
  const long ticks_per_second = ::sysconf(_SC_CLK_TCK);
  // A loop retrying the failed accept burns a core for the whole 1.5 s (as
  // much of it as a busy machine gives); a waiting one a few wake-ups.
  EXPECT_LE(used, ticks_per_second / 25) << "ticks used while out of descriptors: " << used;

  // Three connections end: the two that waited are taken and answered.
  for (int i = 0; i < 3; ++i) ::close(clients[i]);
  // The target does not carry the secret, so a 404 is expected. It is enough to show that the
  // connection was accepted and its request read.
  const std::string request = "HEAD /" + std::string("x") + " HTTP/1.1\r\nConnection: close\r\n\r\n";
  for (int i = 4; i < 6; ++i) {
    ::send(clients[i], request.data(), request.size(), MSG_NOSIGNAL);
    pollfd p{clients[i], POLLIN, 0};
    // The wait is bounded, so a client that is never accepted fails here instead of blocking in
    // read_all.
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "client " << i << " was never served";
    EXPECT_EQ(parse_reply(read_all(clients[i])).status, 404);
  }
  // The first three were closed above. The child sits in pause() and does not end by itself, so it
  // is killed and then waited for, which leaves no zombie behind.
  for (int i = 3; i < 6; ++i) ::close(clients[i]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace pellow
