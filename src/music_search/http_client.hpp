#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace pellow::music {

// The request could not be sent, or no final answer's head came back in time.
class HttpSendError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The answer's head came back, but its body could not be read to its end.
class HttpReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpResponse {
  long status = 0;
  std::string body;
  // The body was cut at the caller's limit; `total_length` is then the
  // declared length when the server gave a larger one, else the bytes seen.
  bool too_large = false;
  std::uint64_t total_length = 0;
};

// A plain GET client: a total time-out per request (connection, head and
// body), redirects followed between http and https only, no proxy whatever
// the system or environment says, certificates checked.
class HttpClient {
 public:
  explicit HttpClient(std::chrono::milliseconds timeout);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  HttpClient(HttpClient&&) noexcept;

  // Reads at most max_body bytes of the body. A success answer whose
  // Content-Length is larger is stopped as soon as its head arrives, a longer
  // body without one when the count passes the limit; both are answered with
  // `too_large` set.
  HttpResponse get(const std::string& url, std::size_t max_body) const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::chrono::milliseconds timeout_;
};

// Throws std::runtime_error with the HTTP library's message when no client can be made.
HttpClient make_client(std::chrono::milliseconds timeout);

// "404 Not Found"; the bare number for a code without a standard phrase.
std::string status_with_reason(long status);

}  // namespace pellow::music
