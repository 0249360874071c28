/*
 * Runs one download through the shared client and turns its outcomes into UpdateError. The limits
 * become client rules, and PieceSink passes the body on to the caller's handler while it arrives,
 * so the body is not collected here. Refusal and excess size are read from the transfer result
 * afterwards, which means the handler may already have received pieces when the size error is
 * thrown.
 */
#include "update/http_download.hpp"

#include "support/http_client.hpp"
#include "update/update_error.hpp"

namespace pellow {
namespace {

// Hands the pieces of a success answer on with its announced length; an
// error page is not the content asked for.
class PieceSink : public support::HttpBodySink {
 public:
  // Only a reference is kept, so the handler must outlive the sink; http_download holds both for
  // the whole transfer.
  explicit PieceSink(const HttpPieceHandler& on_piece) : on_piece_(on_piece) {}
  bool take_answer(long status, std::optional<std::uint64_t> content_length) override {
    // Kept because pieces arrive without the length, while the handler expects it with each one.
    length_ = content_length;
    return status >= 200 && status <= 299;
  }
  void take_piece(std::span<const std::uint8_t> piece) override { on_piece_(piece, length_); }

 private:
  const HttpPieceHandler& on_piece_;
  std::optional<std::uint64_t> length_;
};

support::HttpClient make_client(const std::string& user_agent, const HttpDownloadLimits& limits) {
  support::HttpLimits rules;
  rules.connect_timeout = std::chrono::seconds(limits.connect_timeout_seconds);
  rules.deadline = std::chrono::seconds(limits.total_timeout_seconds);
  rules.stall_time = std::chrono::seconds(limits.stall_seconds);
  rules.max_redirects = 5;
  rules.user_agent = user_agent;
  // Translated here so that callers have a single error type to catch, even before any request is
  // made.
  try {
    return support::HttpClient(rules);
  } catch (const std::runtime_error&) {
    throw UpdateError("the HTTP client could not be started");
  }
}

}  // namespace

void http_download(const std::string& url, const std::string& user_agent, const HttpDownloadLimits& limits,
                   const HttpPieceHandler& on_piece) {
  const support::HttpClient client = make_client(user_agent, limits);
  PieceSink sink(on_piece);
  support::HttpTransfer transfer;
  try {
    transfer = client.stream(url, limits.max_bytes, sink);
  } catch (const support::HttpTransportError& e) {
    // The detailed text is preferred, and the summary stands in when there is none.
    throw UpdateError((e.detail().empty() ? e.summary() : e.detail()) + " (" + url + ")");
  }
  if (transfer.refused)
    throw UpdateError("the server answered HTTP status " + std::to_string(transfer.status) + " for " + url);
  if (transfer.too_large)
    throw UpdateError("the download is larger than " + std::to_string(limits.max_bytes) + " bytes");
}

}  // namespace pellow
