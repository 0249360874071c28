#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pellow::test_support {

// What the server sends for one request.
struct Reply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::optional<std::uint64_t> declared_length;  // Content-Length; the body's size when not given
  bool send_length = true;                       // false: no Content-Length, the body ends with the connection
  std::chrono::milliseconds delay_head{0};       // silence before anything is sent
  bool stall_after_head = false;                 // sends the head and a little body, then nothing
  std::chrono::milliseconds drip{0};             // the body one byte at a time, this far apart
};

// A real HTTP/1.1 server on 127.0.0.1 with a port of its own. Each
// connection is served on its own thread and closed after one answer.
class LocalHttpServer {
 public:
  using Handler = std::function<Reply(const std::string& target)>;
  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();

  int port() const { return port_; }
  std::string url(const std::string& path) const;
  // Request targets (path and query) in the order they arrived.
  std::vector<std::string> requests() const;

 private:
  void accept_loop();
  void serve(int fd);
  void wait_or_stop(std::chrono::milliseconds how_long);

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stop_cv_;
  bool stopping_ = false;
  std::vector<std::string> requests_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

// A port on 127.0.0.1 that nothing listens on.
int closed_port();

}  // namespace pellow::test_support
