#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "media_server/media_response.hpp"

namespace pellow {

// Serves the files of a local-file scope over HTTP on 127.0.0.1, at a port
// the system picks, to the page's media elements: this web view cannot use
// its own custom schemes as media sources, and streaming with byte ranges
// needs no copy of the file in memory. It also takes the page's uploads of
// media files into the store (media_upload.hpp), off the main thread. Every
// address carries a secret made for this run. One thread per connection, at
// most kMaxConnections at once.
class MediaServer {
 public:
  static constexpr int kMaxConnections = 32;

  struct Limits {
    // The whole head of a request must arrive within this time, counted from
    // the connection's start or, on a kept connection, from the head's first
    // byte: a client that dribbles its head cannot hold a connection.
    std::chrono::milliseconds head_deadline{5000};
    // How long a kept connection may wait for its next request, and the
    // longest pause inside a body or an answer.
    std::chrono::milliseconds idle{30000};
  };

  // Throws std::system_error when it cannot listen.
  MediaServer(const LocalFileScope& scope, std::string page_origin);
  MediaServer(const LocalFileScope& scope, std::string page_origin, Limits limits);
  ~MediaServer();
  MediaServer(const MediaServer&) = delete;
  MediaServer& operator=(const MediaServer&) = delete;

  // "http://127.0.0.1:<port>/<secret>/"; a file's address is this followed
  // by its percent-encoded absolute path.
  std::string base_url() const;
  // Where the page sends a media file's bytes.
  std::string upload_url() const;
  std::uint16_t port() const { return port_; }

 private:
  struct Connection {
    int fd = -1;
    std::thread thread;
    std::atomic<bool> done{false};
  };

  void accept_loop();
  void serve(Connection& connection);
  void reap_finished();
  // Waits before the next accept when the process is out of descriptors;
  // answers the next, longer wait.
  std::chrono::milliseconds back_off(std::chrono::milliseconds wait);

  MediaRoute route_;
  Limits limits_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable stop_signal_;
  std::list<Connection> connections_;
  std::thread acceptor_;
};

}  // namespace pellow
