// A real server on 127.0.0.1, asked by a plain socket client.
#include "media_server/media_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pellow {
namespace {
namespace fs = std::filesystem;

std::string percent_encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int connect_to(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string read_all(int fd) {
  std::string out;
  char buffer[65536];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

struct Reply {
  int status = 0;
  std::string head;
  std::string body;
};

Reply parse_reply(const std::string& raw) {
  Reply r;
  const auto end = raw.find("\r\n\r\n");
  r.head = raw.substr(0, end);
  r.body = end == std::string::npos ? "" : raw.substr(end + 4);
  if (raw.size() > 12) r.status = std::stoi(raw.substr(9, 3));
  return r;
}

class MediaServerTest : public ::testing::Test {
 protected:
  fs::path home;
  LocalFileScope scope;
  std::string content;

  void SetUp() override {
    home = fs::temp_directory_path() / ("media-server-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home / "media" / "sounds");
    fs::create_directories(home / "secret");
    for (int i = 0; i < 300000; ++i) content += static_cast<char>('a' + i % 26);
    content.replace(0, 4, "RIFF");
    std::ofstream(home / "media" / "sounds" / "a b.wav", std::ios::binary) << content;
    std::ofstream(home / "media" / "sounds" / "empty.wav", std::ios::binary);
    std::ofstream(home / "secret" / "key.txt") << "secret";
    fs::create_symlink(home / "secret" / "key.txt", home / "media" / "sounds" / "escape.mp3");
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
    Reply r = parse_reply(read_all(fd));
    ::close(fd);
    return r;
  }

  Reply get(const MediaServer& server, const std::string& path_target, const std::string& extra = "") const {
    return ask(server, "GET " + path_target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + extra + "\r\n");
  }
};

TEST_F(MediaServerTest, ListensOnLoopbackWithASecretInTheBase) {
  MediaServer server(scope, "pellow://app");
  const std::string base = server.base_url();
  EXPECT_EQ(base.rfind("http://127.0.0.1:" + std::to_string(server.port()) + "/", 0), 0u);
  EXPECT_EQ(base.size(), std::string("http://127.0.0.1:/").size() + std::to_string(server.port()).size() + 33);
  MediaServer other(scope, "pellow://app");
  EXPECT_NE(other.port(), server.port());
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
  Reply head = ask(server, "HEAD " + file + " HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
  EXPECT_NE(head.head.find("Content-Length: 300000"), std::string::npos);
  EXPECT_EQ(get(server, target(server, home / "media" / "sounds" / "empty.wav")).status, 200);
}

TEST_F(MediaServerTest, RefusesWhatTheScopeOrTheSecretDoesNotAllow) {
  MediaServer server(scope, "pellow://app");
  const std::string base = server.base_url();
  const std::string prefix = base.substr(base.find('/', 7));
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
  EXPECT_EQ(ask(server, "POST " + file + " HTTP/1.1\r\nConnection: close\r\n\r\n").status, 405);
  EXPECT_EQ(ask(server, "nonsense\r\n\r\n").status, 400);
}

TEST_F(MediaServerTest, AnswersCorsOnlyForThePageOrigin) {
  MediaServer server(scope, "pellow://app");
  const auto file = target(server, home / "media" / "sounds" / "a b.wav");
  Reply own = get(server, file, "Origin: pellow://app\r\nRange: bytes=0-3\r\n");
  EXPECT_NE(own.head.find("Access-Control-Allow-Origin: pellow://app"), std::string::npos);
  Reply other = get(server, file, "Origin: http://evil.example\r\n");
  EXPECT_EQ(other.head.find("Access-Control-Allow-Origin"), std::string::npos);
  Reply preflight = ask(server, "OPTIONS " + file + " HTTP/1.1\r\nOrigin: pellow://app\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(preflight.status, 204);
  EXPECT_NE(preflight.head.find("Access-Control-Allow-Headers: Range"), std::string::npos);
}

TEST_F(MediaServerTest, KeepsAConnectionForSeveralRequests) {
  MediaServer server(scope, "pellow://app");
  const auto file = target(server, home / "media" / "sounds" / "a b.wav");
  const std::string two = "GET " + file + " HTTP/1.1\r\nRange: bytes=0-3\r\n\r\nGET " + file +
                          " HTTP/1.1\r\nRange: bytes=4-7\r\nConnection: close\r\n\r\n";
  int fd = connect_to(server.port());
  ::send(fd, two.data(), two.size(), 0);
  const std::string raw = read_all(fd);
  ::close(fd);
  const auto second = raw.find("HTTP/1.1 206", 1);
  ASSERT_NE(second, std::string::npos) << raw;
  EXPECT_EQ(parse_reply(raw.substr(0, second)).body, "RIFF");
  EXPECT_EQ(parse_reply(raw.substr(second)).body, content.substr(4, 4));
}

TEST_F(MediaServerTest, StopsWithConnectionsStillOpen) {
  auto server = std::make_unique<MediaServer>(scope, "pellow://app");
  int idle = connect_to(server->port());
  ASSERT_GE(idle, 0);
  server.reset();
  EXPECT_EQ(read_all(idle), "");
  ::close(idle);
}

}  // namespace
}  // namespace pellow
