#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellow {

// The start line and headers of one HTTP/1.x request.
struct RequestHead {
  std::string method;
  std::string target;
  std::string version;                                       // "HTTP/1.1" or "HTTP/1.0"
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased

  // The first header of that (lower-case) name, or nullopt.
  std::optional<std::string_view> header(std::string_view name) const;
  // Whether the connection may carry another request after this one.
  bool keeps_alive() const;
};

// Reads the text before the blank line that ends a request head. Nullopt for
// anything that is not a well-formed HTTP/1.x request head.
std::optional<RequestHead> parse_request_head(std::string_view text);

}  // namespace pellow
