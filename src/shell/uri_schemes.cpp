/*
 * Answers the web view's requests for the two custom schemes. Page requests are looked up in the
 * asset table and sent from memory; file requests go through answer_file, which decides status,
 * headers and byte span, and the span is then streamed from disk. Both kinds of response allow the
 * page's origin to read them, while refused or missing items end as a GIO error instead of an HTTP
 * response. The asset table and the scope travel as the handlers' user data.
 */
#include "shell/uri_schemes.hpp"

#include <libsoup/soup.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <string>
#include <vector>

#include "access/percent_decode.hpp"
#include "media_server/media_response.hpp"
#include "shell/file_span_stream.hpp"

namespace pellow {
namespace {

// A missing path and one that cannot be decoded both become the empty string, so callers have a
// single case to handle.
std::string unescape(const char* text) {
  if (!text) return "";
  return percent_decode(text).value_or("");
}

void finish_error(WebKitURISchemeRequest* request, int code, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  // The request does not take over the error, so it is freed here.
  g_error_free(error);
}

void finish_bytes(WebKitURISchemeRequest* request, std::vector<std::uint8_t> bytes, const std::string& type, int status,
                  SoupMessageHeaders* headers) {
  // The stream may be read after this function returns, so the bytes move to a heap vector that
  // the GBytes deletes with its last reference; this also avoids copying them.
  auto* holder = new std::vector<std::uint8_t>(std::move(bytes));
  GBytes* gbytes = g_bytes_new_with_free_func(
      holder->data(), holder->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, holder);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(gbytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(gbytes)));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  // A null argument means no extra headers. Either way the set is handed to the response below and
  // must not be freed here.
  if (!headers) headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Access-Control-Allow-Origin", kPageOrigin);
  // Custom headers replace the response's own, so the type goes in them too.
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop only the local references; the response holds the stream, and the stream holds the
  // bytes, for as long as they are needed.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(gbytes);
}

void serve_page(WebKitURISchemeRequest* request, gpointer data) {
  const auto* assets = static_cast<const AssetTable*>(data);
  std::string path = unescape(webkit_uri_scheme_request_get_path(request));
  auto served = assets->serve(path);
  if (!served) {
    finish_error(request, G_IO_ERROR_NOT_FOUND, "asset not found");
    return;
  }
  finish_bytes(request, std::move(served->bytes), served->content_type, 200, nullptr);
}

void serve_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto* scope = static_cast<const LocalFileScope*>(data);
  // The path after "/" is the percent-encoded absolute path.
  std::string raw = webkit_uri_scheme_request_get_path(request) ? webkit_uri_scheme_request_get_path(request) : "";
  // Skips the leading slash, so "/%2Fmusic%2Fa%20b.ogg" becomes "/music/a b.ogg". Decoding comes
  // first because answer_file is given the scope and the path together and needs the real file
  // name. The empty check keeps the + 1 from stepping past the terminator.
  std::string path = unescape(raw.empty() ? "" : raw.c_str() + 1);
  const char* range_header = nullptr;
  if (SoupMessageHeaders* req_headers = webkit_uri_scheme_request_get_http_headers(request))
    range_header = soup_message_headers_get_one(req_headers, "Range");
  const bool head_only = g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "HEAD") == 0;
  // A missing Range header is passed as nullopt, which keeps it distinct from a header with an
  // empty value.
  MediaResponse answer =
      answer_file(*scope, path, range_header ? std::optional<std::string_view>(range_header) : std::nullopt, head_only);
  // Only 403 and 404 become load errors; any other status reaches the page with its headers.
  if (answer.status == 403) {
    spdlog::warn("refused local file outside the allowed folders: {}", path);
    finish_error(request, G_IO_ERROR_PERMISSION_DENIED, "file is outside the allowed folders");
    return;
  }
  if (answer.status == 404) {
    finish_error(request, G_IO_ERROR_NOT_FOUND, "file cannot be read");
    return;
  }
  // The file is streamed span by span as the web view reads, never held whole.
  const std::uint64_t length = answer.has_body ? answer.span.length() : 0;
  // With a length of zero the stream reports its end without touching the file, so an answer that
  // has no body needs no open file.
  GInputStream* stream = file_span_stream_new(answer.file, answer.span.first, length);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  std::string type = "application/octet-stream";
  for (const auto& [name, value] : answer.headers) {
    if (name == "Content-Type") type = value;
    // Content-Length is left out because the response already got the length when it was created.
    // The type is picked out on the way, since it must be set on the response as well as in the
    // headers.
    if (name != "Content-Length") soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  soup_message_headers_replace(headers, "Access-Control-Allow-Origin", kPageOrigin);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_uri_schemes(WebKitWebContext* context, const AssetTable& assets, const LocalFileScope& scope) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // The page and the local files have different schemes and so different origins; CORS must be
  // enabled for the Access-Control-Allow-Origin header of the handlers to take effect.
  for (const char* scheme : {kPageScheme, kFileScheme}) {
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  }
  // The casts only fit the gpointer parameter; the handlers turn the data back into const
  // pointers. No destroy function is given, so both objects stay with the caller and must outlive
  // the context.
  webkit_web_context_register_uri_scheme(context, kPageScheme, serve_page, const_cast<AssetTable*>(&assets), nullptr);
  webkit_web_context_register_uri_scheme(context, kFileScheme, serve_file, const_cast<LocalFileScope*>(&scope),
                                         nullptr);
}

}  // namespace pellow
