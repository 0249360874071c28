/*
 * Turns a parsed request for a local file into a response head plus an open descriptor and a byte
 * span, leaving the sending to the caller. A request passes the secret check, then
 * percent-decoding, then the method check, and only then does answer_file resolve the path against
 * the scope and open it. CORS headers are added when the Origin header equals the page's. The
 * upload route shares the secret, status, preflight and CORS helpers.
 */
#include "media_server/media_response.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "access/percent_decode.hpp"
#include "assets/content_type.hpp"
#include "media_server/run_secret.hpp"

namespace pellow {
namespace {

const char* reason_of(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 416:
      return "Range Not Satisfiable";
    default:
      return "Internal Server Error";
  }
}

// The absolute path named by "/<secret>/<encoded path>"; nullopt when the
// secret is wrong or the address is malformed.
std::optional<std::string> requested_path(std::string_view target, const MediaRoute& route) {
  const auto rest = secret_route_rest(target, route);
  if (!rest) return std::nullopt;
  return percent_decode(*rest);
}

}  // namespace

MediaResponse status_only(int status) {
  MediaResponse r;
  r.status = status;
  r.headers.emplace_back("Content-Length", "0");
  return r;
}

// The page reads these through CORS, so that the audio graph may hear the
// element (a cross-origin source would feed it silence).
void add_cors(MediaResponse& r, const RequestHead& request, const MediaRoute& route) {
  auto origin = request.header("origin");
  // An exact comparison; another origin gets the response without these headers, and a browser
  // then withholds it from that origin's scripts.
  if (!origin || *origin != route.page_origin) return;
  r.headers.emplace_back("Access-Control-Allow-Origin", route.page_origin);
  r.headers.emplace_back("Access-Control-Expose-Headers", "Content-Range, Content-Length, Accept-Ranges");
  r.headers.emplace_back("Vary", "Origin");
}

std::optional<std::string_view> secret_route_rest(std::string_view target, const MediaRoute& route) {
  // Cut before any decoding, so an encoded %3F in a file name survives. For
  // "/s/%2Ftmp%2Fa.mp3?x=1" with the secret "s" the result is "%2Ftmp%2Fa.mp3". The returned view
  // points into the caller's target and must not outlive it.
  if (auto query = target.find_first_of("?#"); query != std::string_view::npos) target = target.substr(0, query);
  if (target.size() < 2 || target.front() != '/') return std::nullopt;
  target.remove_prefix(1);
  const auto slash = target.find('/');
  if (slash == std::string_view::npos || !secrets_match(route.secret, target.substr(0, slash))) return std::nullopt;
  return target.substr(slash + 1);
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string MediaResponse::head_text() const {
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason_of(status) + "\r\n";
  for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
  return text + "\r\n";
}

MediaResponse answer_file(const LocalFileScope& scope, const std::string& path,
                          std::optional<std::string_view> range_header, bool head_only) {
  auto resolved = scope.resolve(path);
  if (!resolved) return status_only(403);
  const int fd = ::open(resolved->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return status_only(404);
  // Owned from here on, so the early returns below close the descriptor.
  auto file = std::make_shared<OpenFile>(fd);
  struct stat info {};
  // Asking the open descriptor describes the very file that will be sent, even when the path is
  // replaced meanwhile. Folders and devices are answered as missing.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return status_only(404);
  const auto size = static_cast<std::uint64_t>(info.st_size);

  MediaResponse r;
  r.headers.emplace_back("Accept-Ranges", "bytes");
  // A status that is neither Unsatisfiable nor Satisfiable falls through to the whole file with
  // 200.
  const RangeRequest range = range_header ? parse_range_header(*range_header, size) : RangeRequest{};
  if (range.status == RangeStatus::Unsatisfiable) {
    r.status = 416;
    r.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    r.headers.emplace_back("Content-Length", "0");
    return r;
  }
  // The type is read from the file's own first bytes, not from a range of it.
  std::array<std::uint8_t, 16> lead{};
  // A failed read gives -1, which becomes an empty span below, so only the path is left to tell
  // the type.
  const ssize_t lead_size = ::pread(fd, lead.data(), lead.size(), 0);
  r.headers.emplace_back(
      "Content-Type",
      content_type_for(resolved->string(),
                       std::span(lead.data(), lead_size > 0 ? static_cast<std::size_t>(lead_size) : 0)));
  if (range.status == RangeStatus::Satisfiable) {
    r.status = 206;
    r.span = range.range;
    // Both ends are inclusive: the first 100 bytes of a 1000-byte file read "bytes 0-99/1000".
    r.headers.emplace_back("Content-Range", "bytes " + std::to_string(r.span.first) + "-" +
                                                std::to_string(r.span.last) + "/" + std::to_string(size));
  } else {
    r.status = 200;
    // A 1000-byte file gets 0 to 999. An empty file has no last byte, so its 0 to 0 is a
    // placeholder and the length is set to 0 separately below.
    r.span = ByteRange{0, size ? size - 1 : 0};
  }
  const std::uint64_t length = size ? r.span.length() : 0;
  r.headers.emplace_back("Content-Length", std::to_string(length));
  // A HEAD answer keeps the Content-Length that GET would have, but sends no body.
  r.has_body = !head_only && length > 0;
  r.file = std::move(file);
  return r;
}

MediaResponse answer_preflight(const RequestHead& request, const MediaRoute& route, const char* methods,
                               const char* headers) {
  MediaResponse r = status_only(204);
  add_cors(r, request, route);
  r.headers.emplace_back("Access-Control-Allow-Methods", methods);
  r.headers.emplace_back("Access-Control-Allow-Headers", headers);
  return r;
}

MediaResponse answer_media_request(const RequestHead& request, const MediaRoute& route) {
  auto path = requested_path(request.target, route);
  // A wrong secret gets this bare 404 whatever the method, preflights included, and without CORS
  // headers.
  if (!path || !route.scope) return status_only(404);
  if (request.method == "OPTIONS") return answer_preflight(request, route, "GET, HEAD", "Range");
  const bool head_only = request.method == "HEAD";
  if (request.method != "GET" && !head_only) {
    MediaResponse r = status_only(405);
    r.headers.emplace_back("Allow", "GET, HEAD");
    return r;
  }
  MediaResponse r = answer_file(*route.scope, *path, request.header("range"), head_only);
  // Applied to refusals from answer_file too, so the page can read a 403, 404 or 416 status.
  add_cors(r, request, route);
  // Nothing of a local file is worth keeping in the web view's caches.
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

}  // namespace pellow
