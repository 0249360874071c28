/*
 * Serves prepared replies over loopback HTTP so that tests can provoke delays, stalls, false
 * lengths and slow bodies. The constructor binds, listens and starts the accept thread, which
 * gives each connection a worker that reads the request head, records the target, calls the
 * handler and sends the reply. The threads share their state under mutex_, and their pauses go
 * through wait_or_stop so that destruction can cut them short.
 */
#include "local_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace pellow::test_support {

namespace {

int bound_socket() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // The port stays zero, which asks the kernel for a free one; port_of reads it back.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind");
  return fd;
}

int port_of(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

bool send_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // send may take just part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a
    // client hanging up into an error instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = bound_socket();
  if (::listen(listen_fd_, 64) != 0) throw std::runtime_error("listen");
  port_ = port_of(listen_fd_);
  // The thread starts last because accept_loop uses listen_fd_.
  acceptor_ = std::thread([this] { accept_loop(); });
}

LocalHttpServer::~LocalHttpServer() {
  {
    // Setting the flag under the mutex keeps a waiter from testing it and then missing the
    // notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_cv_.notify_all();
  ::shutdown(listen_fd_, SHUT_RDWR);
  acceptor_.join();
  ::close(listen_fd_);
  // The acceptor has been joined, so nothing adds to workers_ any more. The lock must not be held
  // here, because workers need it to finish.
  for (auto& w : workers_) w.join();
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LocalHttpServer::wait_or_stop(std::chrono::milliseconds how_long) {
  std::unique_lock lock(mutex_);
  stop_cv_.wait_for(lock, how_long, [this] { return stopping_; });
}

void LocalHttpServer::accept_loop() {
  for (;;) {
    // The 100 ms timeout makes the loop look at stopping_ regularly even when no client connects.
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 100) < 0) return;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    if (!(p.revents & POLLIN)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, fd] {
      serve(fd);
      ::close(fd);
    });
  }
}

void LocalHttpServer::serve(int fd) {
  std::string head;
  char buf[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // A client that leaves before the blank line is not recorded in requests_.
    if (n <= 0) return;
    head.append(buf, static_cast<std::size_t>(n));
  }
  const auto first_space = head.find(' ');
  const auto second_space = head.find(' ', first_space + 1);
  // "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
  const std::string target = head.substr(first_space + 1, second_space - first_space - 1);
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(target);
  }
  // The handler runs on the worker's thread without the lock, so it may call requests(), and
  // handlers of parallel connections can overlap.
  const Reply reply = handler_(target);
  if (reply.delay_head.count() > 0) wait_or_stop(reply.delay_head);

  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  if (reply.send_length)
    out += "Content-Length: " + std::to_string(reply.declared_length.value_or(reply.body.size())) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (reply.stall_after_head) {
    // At most 16 body bytes go out while Content-Length, if sent, still announces the full size,
    // so the client keeps waiting.
    out += reply.body.substr(0, 16);
    send_all(fd, out.data(), out.size());
    wait_or_stop(std::chrono::seconds(30));
    return;
  }
  if (reply.drip.count() > 0) {
    if (!send_all(fd, out.data(), out.size())) return;
    for (const char byte : reply.body) {
      if (!send_all(fd, &byte, 1)) return;
      wait_or_stop(reply.drip);
      // The lock is taken afresh for each byte, after wait_or_stop has released it, and is never
      // held while sending.
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    return;
  }
  out += reply.body;
  send_all(fd, out.data(), out.size());
}

int closed_port() {
  const int fd = bound_socket();
  const int port = port_of(fd);
  ::close(fd);  // bound but never listening: connections are refused
  return port;
}

}  // namespace pellow::test_support
