/*
 * Checks that the music search refuses an HTTPS service whose certificate nobody vouches for. A
 * helper makes a self-signed certificate with the openssl program, runs it as a child process on a
 * loopback port and waits until it takes connections. The test then searches through that address
 * and expects an error naming the certificate. The openssl program must be on the path.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "music_search/music_service.hpp"
#include "music_test_env.hpp"

extern char** environ;

namespace pellow::music {
namespace {

// A bare TCP connect with no TLS, so it tells only that the port is listening. The constructor
// below repeats it up to 200 times with 50 ms between tries, about 10 seconds, and then goes on
// regardless.
bool accepts_connections(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// An HTTPS server with a self-signed certificate (openssl s_server), which
// would answer any GET with a web page if the client trusted it.
class SelfSignedServer {
 public:
  explicit SelfSignedServer(const std::filesystem::path& dir) : port_(testing::closed_port()) {
    const std::string cert = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    // -nodes leaves the key without a passphrase, so the server can start without asking for one.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key +
                             "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) throw std::runtime_error("openssl req failed");
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    // The array holds pointers into the local strings, which must live until the spawn call
    // returns; the null ends the list.
    const char* argv[] = {"openssl",    "s_server", "-quiet",    "-accept", accept.c_str(), "-cert",
                          cert.c_str(), "-key",     key.c_str(), "-www",    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and standard error of the child go to /dev/null to keep the test log
    // readable.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Spawned directly rather than through a shell, so that pid_ is the server's own process and
    // the destructor's signal reaches it.
    if (posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      throw std::runtime_error("openssl s_server did not start");
    posix_spawn_file_actions_destroy(&actions);
    // Ready once a connection is accepted.
    for (int i = 0; i < 200 && !accepts_connections(port_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Waiting after the signal reaps the child, so no process is left using the certificate folder
  // when the test deletes it.
  ~SelfSignedServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  int port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
};

class CertificateCheck : public testing::MusicTest {};

TEST_F(CertificateCheck, AnUntrustedCertificateIsRefusedBeforeAnythingIsRead) {
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char pattern[] = "/tmp/pellow-tls-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(pattern);
  {
    // The inner block ends the server before the folder with its key is removed.
    SelfSignedServer server(dir);
    MusicServiceSettings settings{"https://127.0.0.1:" + std::to_string(server.port()) + "/lx/api/api.php"};
    try {
      search_music(settings, "x", "kg");
      ADD_FAILURE() << "the search trusted a self-signed certificate";
    } catch (const MusicError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("搜索请求失败: ", 0), 0u) << text;
      // The word is required because a refused connection would also raise a search error and
      // prove nothing about trust.
      EXPECT_NE(text.find("certificate"), std::string::npos) << text;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pellow::music
