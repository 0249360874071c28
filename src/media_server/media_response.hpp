#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "access/byte_range.hpp"
#include "access/local_file_scope.hpp"
#include "media_server/request_head.hpp"

namespace pellow {

// What the server answers to: addresses "/<secret>/<percent-encoded absolute
// path>" of files inside the scope, for the page's own origin.
struct MediaRoute {
  std::string secret;
  std::string page_origin;
  const LocalFileScope* scope = nullptr;
};

// An open file descriptor, closed when the last holder lets go.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// One response: its head, and the span of the open file that follows it
// (none for an error, a HEAD request or an empty file), or a short text.
struct MediaResponse {
  int status = 500;
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<OpenFile> file;
  ByteRange span;
  bool has_body = false;
  std::string text;  // sent after the head when there is no file span

  std::string head_text() const;
};

// One file of the scope by its absolute path: 403 outside the scope (or
// missing), else the whole file or the asked byte range, with its type.
MediaResponse answer_file(const LocalFileScope& scope, const std::string& path,
                          std::optional<std::string_view> range_header, bool head_only);

MediaResponse answer_media_request(const RequestHead& request, const MediaRoute& route);

// A response of only a status and an empty body.
MediaResponse status_only(int status);
// The CORS headers that let the page's own origin read a response.
void add_cors(MediaResponse& r, const RequestHead& request, const MediaRoute& route);
// The answer to the page's CORS preflight for a route taking these methods
// and request headers.
MediaResponse answer_preflight(const RequestHead& request, const MediaRoute& route, const char* methods,
                               const char* headers);
// The segment after "/<secret>/" of a target (query and fragment cut off);
// nullopt when the secret is wrong or the target malformed.
std::optional<std::string_view> secret_route_rest(std::string_view target, const MediaRoute& route);

}  // namespace pellow
