/*
 * Turns the raw text of an HTTP request head into a RequestHead and answers questions about it.
 * parse_request_head splits the start line at its first and last space, then walks the header
 * lines, lower-casing names through lower and cutting blanks around values through trim. The
 * stored lower-case names are what let header compare exactly, and keeps_alive builds on header.
 */
#include "media_server/request_head.hpp"

#include <algorithm>
#include <cctype>

namespace pellow {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Refusing blanks and colons also turns away "Host : x" and folded continuation lines, since a
// name with a space in it is no token.
bool is_token(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c > 32 && c < 127 && c != ':'; });
}

}  // namespace

// Repeated headers stay in arrival order, so the first one wins. The returned view points into
// this object's strings and must not outlive them.
std::optional<std::string_view> RequestHead::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return std::string_view(value);
  return std::nullopt;
}

bool RequestHead::keeps_alive() const {
  const std::string connection = lower(header("connection").value_or(""));
  if (connection.find("close") != std::string::npos) return false;
  // HTTP/1.0 closes unless the client asks to stay; HTTP/1.1 stays unless it asks to close.
  if (version == "HTTP/1.0") return connection.find("keep-alive") != std::string::npos;
  return true;
}

std::optional<RequestHead> parse_request_head(std::string_view text) {
  RequestHead head;
  std::size_t line_end = text.find("\r\n");
  std::string_view line = text.substr(0, line_end);
  const auto first_space = line.find(' ');
  const auto last_space = line.rfind(' ');
  // "GET /a HTTP/1.1" has its spaces at 3 and 6, so the target is the two characters from 4. With
  // a single space both positions are equal and the line is refused.
  if (first_space == std::string_view::npos || last_space == first_space) return std::nullopt;
  head.method = std::string(line.substr(0, first_space));
  head.target = std::string(line.substr(first_space + 1, last_space - first_space - 1));
  head.version = std::string(line.substr(last_space + 1));
  if (!is_token(head.method) || head.target.empty() || head.target.find(' ') != std::string::npos) return std::nullopt;
  if (head.version != "HTTP/1.1" && head.version != "HTTP/1.0") return std::nullopt;
  while (line_end != std::string_view::npos) {
    const std::size_t start = line_end + 2;
    line_end = text.find("\r\n", start);
    line = text.substr(start, line_end == std::string_view::npos ? std::string_view::npos : line_end - start);
    if (line.empty()) continue;
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) return std::nullopt;
    head.headers.emplace_back(lower(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
  }
  return head;
}

}  // namespace pellow
