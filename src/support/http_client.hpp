#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "support/address_class.hpp"

namespace pellow::support {

// The transfer failed in the network or the HTTP library. `summary` is the
// library's text for the failure, `detail` its account of this transfer
// (may be empty); what() joins them as "summary: detail".
class HttpTransportError : public std::runtime_error {
 public:
  HttpTransportError(std::string summary, std::string detail);
  const std::string& summary() const { return summary_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string summary_;
  std::string detail_;
};

// The request could not be sent, or no final answer's head came back.
class HttpSendError : public HttpTransportError {
 public:
  using HttpTransportError::HttpTransportError;
};

// A connection would have gone further inside the network than the
// client's first one (see HttpClient); nothing was sent to it.
class HttpAddressRefused : public HttpSendError {
 public:
  HttpAddressRefused()
      : HttpSendError("Address refused", "the address lies further inside the network than the first one") {}
};

// The final answer's head came back, but its body could not be read to its end.
class HttpReadError : public HttpTransportError {
 public:
  using HttpTransportError::HttpTransportError;
};

// What a subsystem sets for its own requests; everything else is the same
// for every request (see HttpClient).
struct HttpLimits {
  std::chrono::milliseconds deadline{0};         // the whole request; 0: none
  std::chrono::milliseconds connect_timeout{0};  // 0: only the deadline
  // Fails when the speed (averaged over the last few seconds) stays under
  // 1 byte/s for this long; 0: never.
  std::chrono::seconds stall_time{0};
  long max_redirects = 5;
  std::string user_agent;  // empty: none sent
  AddressClassifier classify = classify_address;
};

// The final answer's head.
struct HttpHead {
  long status = 0;
  std::optional<std::uint64_t> content_length;
  std::string content_type;  // as sent, empty when none
};

// Where a streamed body goes.
class HttpBodySink {
 public:
  virtual ~HttpBodySink() = default;
  // The final answer's head has arrived (redirects followed). False leaves
  // its body unread and ends the transfer without an error.
  virtual bool take_answer(long /*status*/, std::optional<std::uint64_t> /*content_length*/) { return true; }
  // The same with the whole head; by default only its status and length count.
  virtual bool take_head(const HttpHead& head) { return take_answer(head.status, head.content_length); }
  // The next piece of the body. An exception stops the transfer and reaches
  // the caller unchanged.
  virtual void take_piece(std::span<const std::uint8_t> piece) = 0;
  // Called while the transfer runs, from before the head until its end: after
  // each piece and about once a second while nothing arrives. `received`
  // counts the body bytes handed over. An exception stops the transfer and
  // reaches the caller unchanged.
  virtual void watch(std::uint64_t /*received*/) {}
};

struct HttpTransfer {
  long status = 0;
  std::optional<std::uint64_t> content_length;  // as the final answer declared it
  std::string content_type;
  std::uint64_t received = 0;  // body bytes handed to the sink
  bool refused = false;        // the sink did not take the answer
  // The body passed the size cap: a success answer declaring more is stopped
  // at its head, any longer body when the count passes the cap (the sink
  // then got exactly the cap's worth).
  bool too_large = false;
};

struct HttpResponse {
  long status = 0;
  std::string content_type;
  std::string body;
  // The body was cut at the cap; `total_length` is then the declared length
  // when the server gave a larger one, else one past the bytes kept.
  bool too_large = false;
  std::uint64_t total_length = 0;
};

// A GET client with the one set of rules of every outside request: http and
// https only, redirects included and limited; no proxy whatever the system
// or environment says; certificates checked; a cap on the body, a stall
// limit and an overall deadline. The first connection the client makes
// fixes how far inside the network every later one may go (redirects and
// later requests alike, see may_lead_to): a public service can never lead
// it to this machine or the local network, whatever its answers or its
// names resolve to. One client reuses its connections; it is not for use
// from two threads at once.
class HttpClient {
 public:
  // Throws std::runtime_error when the HTTP library cannot start a session.
  explicit HttpClient(HttpLimits limits);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  HttpClient(HttpClient&&) noexcept;

  // Streams the final answer's body to `sink`, at most `max_body` bytes
  // (0: no cap). Throws HttpSendError, HttpReadError or HttpAddressRefused,
  // or what the sink threw.
  HttpTransfer stream(const std::string& url, std::uint64_t max_body, HttpBodySink& sink) const;

  // The whole body in memory, at most `max_body` bytes of it; answers of
  // every status are read.
  HttpResponse get(const std::string& url, std::size_t max_body) const;

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  HttpLimits limits_;
};

// Why `address` is not an absolute URL the HTTP library can parse, or
// nothing when it is one.
std::optional<std::string> url_address_problem(const std::string& address);

}  // namespace pellow::support
