/*
 * Takes a media file from the page as a PUT or POST body and streams it into the store.
 * receive_upload checks origin, method, query and length in that order, before it opens a writer;
 * it then copies the body piece by piece from read_body to the MediaAssetWriter and publishes the
 * file once complete. Success, bad parameters and store errors are answered in JSON, while a wrong
 * origin or method and a broken-off body get only a status.
 */
#include "media_server/media_upload.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "access/percent_decode.hpp"
#include "bridge/json.hpp"
#include "store/media_asset_writer.hpp"
#include "store/store_error.hpp"

namespace pellow {
namespace {

constexpr std::string_view kUploadSegment = "upload";
constexpr std::size_t kBodyChunkBytes = 256 * 1024;

// One parameter of the target's query, percent-decoded; nullopt when absent
// or broken.
std::optional<std::string> query_value(std::string_view target, std::string_view key) {
  // For "/s/upload?kind=a&name=b%20c" and the key "name" the result is "b c". A repeated key
  // yields its first value, and a key without "=" an empty one.
  const auto question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  if (auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    if (pair.substr(0, eq) == key) return percent_decode(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> declared_length(const RequestHead& request) {
  const auto text = request.header("content-length");
  if (!text || text->empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be digits that fit 64 bits: "12a" stops early, "-1" does not parse and an
  // overflow reports an error, so each counts as no length.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

MediaResponse json_answer(int status, const Json& body, const RequestHead& request, const MediaRoute& route) {
  MediaResponse r;
  r.status = status;
  // Bytes that are not UTF-8, for instance in a file path, become the replacement character; the
  // default handler would throw.
  r.text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  r.headers.emplace_back("Content-Length", std::to_string(r.text.size()));
  r.headers.emplace_back("Cache-Control", "no-store");
  add_cors(r, request, route);
  return r;
}

MediaResponse refusal(int status, const std::string& text, const RequestHead& request, const MediaRoute& route) {
  return json_answer(status, Json{{"error", text}}, request, route);
}

}  // namespace

bool is_upload_request(const RequestHead& request, const MediaRoute& route) {
  const auto rest = secret_route_rest(request.target, route);
  // Compared undecoded and in full: with the secret "s", "/s/upload?kind=a" matches and
  // "/s/upload/" does not.
  return rest && *rest == kUploadSegment;
}

MediaResponse receive_upload(const RequestHead& request, const MediaRoute& route, const BodyReader& read_body,
                             const ContinueSender& send_continue) {
  // Only the page may store files: a request from any other origin, or one
  // that names none (no web page omits it on a cross-origin upload), is refused.
  const auto origin = request.header("origin");
  if (!origin || *origin != route.page_origin) return status_only(403);
  // A preflight has no body or length to check, so it is answered before the upload's own rules.
  if (request.method == "OPTIONS") return answer_preflight(request, route, "PUT, POST", "Content-Type");
  if (request.method != "PUT" && request.method != "POST") {
    MediaResponse r = status_only(405);
    r.headers.emplace_back("Allow", "PUT, POST, OPTIONS");
    return r;
  }
  const auto kind = query_value(request.target, "kind");
  const auto name = query_value(request.target, "name");
  if (!kind || !name) return refusal(400, "upload needs a kind and a file name", request, route);
  // The length is known before a byte is stored, so the limit holds without
  // reading a body that is too large.
  if (request.header("transfer-encoding")) return refusal(411, "upload needs a Content-Length", request, route);
  const auto length = declared_length(request);
  if (!length) return refusal(411, "upload needs a Content-Length", request, route);
  // A length equal to the limit still passes, and so does 0, which skips the loop below.
  if (*length > store::kMaxMediaFileBytes) return refusal(413, store::media_file_too_large_text(), request, route);

  try {
    // Opened before the interim answer, so a StoreError raised here reaches a waiting client
    // before it sends the body.
    store::MediaAssetWriter writer(*kind, *name);
    const auto expect = request.header("expect");
    if (expect && *expect == "100-continue" && !send_continue()) return status_only(400);
    std::vector<char> buffer(kBodyChunkBytes);
    std::uint64_t left = *length;
    while (left > 0) {
      // Capped at what is left, so bytes beyond the declared length are not stored. With full
      // reads, 600 KiB comes as 256, 256 and 88 KiB.
      const std::size_t want = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
      const ssize_t got = read_body(buffer.data(), want);
      // Broken off: the staged file goes with the writer.
      if (got <= 0) return status_only(400);
      writer.write(buffer.data(), static_cast<std::size_t>(got));
      left -= static_cast<std::uint64_t>(got);
    }
    // Reached only after all the declared bytes were handed to the writer.
    const auto saved = writer.publish();
    return json_answer(200, Json{{"mediaPath", saved.media_path}, {"filePath", saved.file_path}}, request, route);
  } catch (const store::StoreError& e) {
    return refusal(500, e.what(), request, route);
  }
}

}  // namespace pellow
