/*
 * Listens on a loopback port and serves HTTP/1.1 with one acceptor thread and one thread per
 * connection. accept_loop puts a connection into connections_ and starts serve, which reads heads,
 * hands them to the upload or file code and sends the answers until the connection ends. mutex_
 * guards the list and the changes to an entry's fd and done; a finished thread only marks itself
 * and is joined later by the acceptor or the destructor. The destructor ends the acceptor first,
 * then the connections.
 */
#include "media_server/media_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "media_server/media_upload.hpp"
#include "media_server/run_secret.hpp"

namespace pellow {
namespace {

constexpr std::size_t kMaxHeadBytes = 16 * 1024;
constexpr std::size_t kChunkBytes = 64 * 1024;
// Out of descriptors, the accept waits this long at first, then twice as
// long each time up to the longest wait, instead of spinning on the error.
constexpr std::chrono::milliseconds kFirstBackOff{10};
constexpr std::chrono::milliseconds kLongestBackOff{500};

using Clock = std::chrono::steady_clock;

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return; by default SIGPIPE would end the
    // process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The file's span in bounded pieces; false when the peer went away or the
// file ended early (it was cut short meanwhile), so the connection ends.
bool send_span(int socket_fd, const MediaResponse& response) {
  std::vector<char> buffer(kChunkBytes);
  std::uint64_t offset = response.span.first;
  std::uint64_t left = response.span.length();
  while (left > 0) {
    const std::size_t want = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
    const ssize_t got = ::pread(response.file->fd(), buffer.data(), want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!send_all(socket_fd, buffer.data(), static_cast<std::size_t>(got))) return false;
    offset += static_cast<std::uint64_t>(got);
    left -= static_cast<std::uint64_t>(got);
  }
  return true;
}

void set_timeouts(int fd, std::chrono::milliseconds idle_limit) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(idle_limit).count();
  // timeval takes whole seconds and the microsecond rest apart: 1500 ms gives 1 s and 500000 us.
  // The limit holds for a single recv or send, not for a whole transfer.
  timeval idle{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &idle, sizeof idle);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Waits until the socket has bytes or the deadline passes; false then, or
// when the wait fails.
bool readable_before(int fd, Clock::time_point deadline) {
  for (;;) {
    // Measured anew each round, so a poll broken off by a signal does not extend the deadline.
    // Less than a millisecond left rounds down to 0 and counts as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

}  // namespace

MediaServer::MediaServer(const LocalFileScope& scope, std::string page_origin)
    : MediaServer(scope, std::move(page_origin), Limits{}) {}

MediaServer::MediaServer(const LocalFileScope& scope, std::string page_origin, Limits limits)
    : route_{make_run_secret(), std::move(page_origin), &scope}, limits_(limits) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::system_error(errno, std::generic_category(), "media server socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_fd_, 64) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(listen_fd_);
    throw std::system_error(error, std::generic_category(), "media server listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

MediaServer::~MediaServer() {
  {
    // Set under the mutex so that back_off cannot check the flag, miss the notify and then sleep
    // out its wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
  ::shutdown(listen_fd_, SHUT_RDWR);
  // The shutdown above wakes a blocked accept. After this join nothing adds to connections_, so
  // the list moved out below is complete.
  acceptor_.join();
  ::close(listen_fd_);
  std::list<Connection> open;
  {
    std::lock_guard lock(mutex_);
    for (auto& c : connections_)
      if (c.fd >= 0) ::shutdown(c.fd, SHUT_RDWR);
    // The joins happen outside the lock, because an ending thread takes mutex_ to close its
    // descriptor. Splicing moves list nodes without changing their addresses, so the references
    // held by the threads stay valid.
    open.splice(open.end(), connections_);
  }
  for (auto& c : open) c.thread.join();
}

std::string MediaServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + route_.secret + "/";
}

std::string MediaServer::upload_url() const { return base_url() + "upload"; }

// The caller holds mutex_. A thread sets done under that mutex as its last act, so the join waits
// only for its exit and cannot deadlock.
void MediaServer::reap_finished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->done) {
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

std::chrono::milliseconds MediaServer::back_off(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // Connections that ended give their descriptors back meanwhile.
  reap_finished();
  stop_signal_.wait_for(lock, wait, [this] { return stopping_.load(); });
  // Repeated failures wait 10, 20, 40, 80, 160, 320 and then 500 ms; a successful accept starts
  // again at 10.
  return std::min(wait * 2, kLongestBackOff);
}

void MediaServer::accept_loop() {
  std::chrono::milliseconds wait = kFirstBackOff;
  while (!stopping_) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (error == EINTR || error == ECONNABORTED) continue;
      // The connection stays queued until a descriptor is free again.
      if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
        wait = back_off(wait);
        continue;
      }
      // The destructor's shutdown makes accept fail, and the loop ends here.
      return;
    }
    wait = kFirstBackOff;
    std::lock_guard lock(mutex_);
    // Reaped before counting, so ended connections do not use up the limit. With 32 still open, a
    // new one is closed without an answer.
    reap_finished();
    if (stopping_ || static_cast<int>(connections_.size()) >= kMaxConnections) {
      ::close(fd);
      continue;
    }
    set_timeouts(fd, limits_.idle);
    // List elements keep their address while others come and go, so the thread may hold this
    // reference.
    Connection& c = connections_.emplace_back();
    c.fd = fd;
    // mutex_ is held here, so even a thread that finishes at once cannot set done before c.thread
    // is assigned.
    c.thread = std::thread([this, &c] {
      serve(c);
      // Closed at once, so the peer sees the end of a last response.
      std::lock_guard done_lock(mutex_);
      ::close(c.fd);
      // Cleared under the same lock as the close, so the destructor cannot shut down a descriptor
      // number already reused elsewhere.
      c.fd = -1;
      c.done = true;
    });
  }
}

void MediaServer::serve(Connection& connection) {
  const int fd = connection.fd;
  // Bytes received but not yet used; what follows one head is the start of its body or of the next
  // request.
  std::string pending;
  std::vector<char> buffer(8192);
  // The first head is due from the connection's start; a later one from
  // its first byte, after the idle wait of a kept connection.
  bool first_request = true;
  while (!stopping_) {
    std::size_t end;
    auto deadline = Clock::now() + limits_.head_deadline;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      if (pending.size() > kMaxHeadBytes) return;
      // Between requests the idle limit applies; once bytes arrive, the head gets a fresh deadline
      // that further bytes do not extend.
      if (!first_request && pending.empty()) {
        if (!readable_before(fd, Clock::now() + limits_.idle)) return;
        deadline = Clock::now() + limits_.head_deadline;
      } else if (!readable_before(fd, deadline)) {
        return;
      }
      const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      pending.append(buffer.data(), static_cast<std::size_t>(n));
    }
    first_request = false;
    auto request = parse_request_head(std::string_view(pending).substr(0, end));
    pending.erase(0, end + 4);
    if (!request) {
      static const std::string bad = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      send_all(fd, bad.data(), bad.size());
      return;
    }
    MediaResponse response;
    bool keep = false;
    if (is_upload_request(*request, route_)) {
      // The body starts with what came in after the head.
      auto read_body = [&](char* out, std::size_t size) -> ssize_t {
        if (!pending.empty()) {
          const std::size_t n = std::min(size, pending.size());
          std::copy_n(pending.data(), n, out);
          pending.erase(0, n);
          return static_cast<ssize_t>(n);
        }
        for (;;) {
          const ssize_t n = ::recv(fd, out, size, 0);
          if (n < 0 && errno == EINTR) continue;
          return n;
        }
      };
      auto send_continue = [fd] {
        static const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
        return send_all(fd, interim.data(), interim.size());
      };
      // keep stays false here, since an upload refused early may leave unread body bytes that
      // would pass for the next head.
      response = receive_upload(*request, route_, read_body, send_continue);
    } else {
      // Requests with a body are not part of the file protocol: answer and close.
      keep = request->keeps_alive() && !request->header("content-length") && !request->header("transfer-encoding");
      response = answer_media_request(*request, route_);
    }
    if (!keep) response.headers.emplace_back("Connection", "close");
    const std::string head = response.head_text();
    if (!send_all(fd, head.data(), head.size())) return;
    // The head has already promised a length, so a body that fails midway can only be signalled by
    // ending the connection.
    if (response.has_body && !send_span(fd, response)) return;
    if (!response.has_body && !response.text.empty() && !send_all(fd, response.text.data(), response.text.size()))
      return;
    if (!keep) return;
  }
}

}  // namespace pellow
