#include "media_server/media_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "media_server/run_secret.hpp"

namespace pellow {
namespace {

constexpr std::size_t kMaxHeadBytes = 16 * 1024;
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr int kIdleSeconds = 30;

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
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

void set_timeouts(int fd) {
  timeval idle{kIdleSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &idle, sizeof idle);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

MediaServer::MediaServer(const LocalFileScope& scope, std::string page_origin)
    : route_{make_run_secret(), std::move(page_origin), &scope} {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) throw std::system_error(errno, std::generic_category(), "media server socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listen_fd_, 64) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const int error = errno;
    ::close(listen_fd_);
    throw std::system_error(error, std::generic_category(), "media server listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

MediaServer::~MediaServer() {
  stopping_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  acceptor_.join();
  ::close(listen_fd_);
  std::list<Connection> open;
  {
    std::lock_guard lock(mutex_);
    for (auto& c : connections_)
      if (c.fd >= 0) ::shutdown(c.fd, SHUT_RDWR);
    open.splice(open.end(), connections_);
  }
  for (auto& c : open) c.thread.join();
}

std::string MediaServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + route_.secret + "/";
}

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

void MediaServer::accept_loop() {
  while (!stopping_) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) continue;
      return;
    }
    std::lock_guard lock(mutex_);
    reap_finished();
    if (stopping_ || static_cast<int>(connections_.size()) >= kMaxConnections) {
      ::close(fd);
      continue;
    }
    set_timeouts(fd);
    Connection& c = connections_.emplace_back();
    c.fd = fd;
    c.thread = std::thread([this, &c] {
      serve(c);
      // Closed at once, so the peer sees the end of a last response.
      std::lock_guard done_lock(mutex_);
      ::close(c.fd);
      c.fd = -1;
      c.done = true;
    });
  }
}

void MediaServer::serve(Connection& connection) {
  std::string pending;
  std::vector<char> buffer(8192);
  while (!stopping_) {
    std::size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      if (pending.size() > kMaxHeadBytes) return;
      const ssize_t n = ::recv(connection.fd, buffer.data(), buffer.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      pending.append(buffer.data(), static_cast<std::size_t>(n));
    }
    auto request = parse_request_head(std::string_view(pending).substr(0, end));
    pending.erase(0, end + 4);
    if (!request) {
      static const std::string bad = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      send_all(connection.fd, bad.data(), bad.size());
      return;
    }
    // Requests with a body are not part of this protocol: answer and close.
    const bool keep =
        request->keeps_alive() && !request->header("content-length") && !request->header("transfer-encoding");
    MediaResponse response = answer_media_request(*request, route_);
    if (!keep) response.headers.emplace_back("Connection", "close");
    const std::string head = response.head_text();
    if (!send_all(connection.fd, head.data(), head.size())) return;
    if (response.has_body && !send_span(connection.fd, response)) return;
    if (!keep) return;
  }
}

}  // namespace pellow
