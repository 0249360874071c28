#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace pellow {

struct HttpDownloadLimits {
  long connect_timeout_seconds = 20;
  long total_timeout_seconds = 0;  // 0: none; the stall limit still applies
  long stall_seconds = 60;         // fails when under 1 byte/s for this long
  std::uint64_t max_bytes = 0;     // 0: no limit
};

// Called for every received piece of a successful answer's body, with the
// length the server announced (none when it announced none).
using HttpPieceHandler =
    std::function<void(std::span<const std::uint8_t> piece, std::optional<std::uint64_t> content_length)>;

// One GET through the shared HTTP client with the updater's limits, up to 5
// redirects and its user agent. Throws UpdateError for a transport failure,
// an answer outside 2xx, a body above the limit, or whatever the handler
// throws.
void http_download(const std::string& url, const std::string& user_agent, const HttpDownloadLimits& limits,
                   const HttpPieceHandler& on_piece);

}  // namespace pellow
