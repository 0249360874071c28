#include "update/http_download.hpp"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>

#include "update/update_error.hpp"

namespace pellow {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  const HttpPieceHandler* on_piece = nullptr;
  std::uint64_t max_bytes = 0;
  std::uint64_t received = 0;
  bool status_failed = false;
  std::exception_ptr failure;
};

long response_code(CURL* curl) {
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

std::size_t on_body(char* data, std::size_t, std::size_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const long code = response_code(t->curl);
  if (code < 200 || code > 299) {
    t->status_failed = true;
    return 0;  // an error page is not the content asked for
  }
  try {
    t->received += size;
    if (t->max_bytes && t->received > t->max_bytes)
      throw UpdateError("the download is larger than " + std::to_string(t->max_bytes) + " bytes");
    curl_off_t length = -1;
    curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::optional<std::uint64_t> announced;
    if (length >= 0) announced = static_cast<std::uint64_t>(length);
    (*t->on_piece)(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), size), announced);
    return size;
  } catch (...) {
    t->failure = std::current_exception();
    return 0;
  }
}

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

void http_download(const std::string& url, const std::string& user_agent, const HttpDownloadLimits& limits,
                   const HttpPieceHandler& on_piece) {
  global_init_once();
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) throw UpdateError("the HTTP client could not be started");
  Transfer t;
  t.curl = curl.get();
  t.on_piece = &on_piece;
  t.max_bytes = limits.max_bytes;
  char error[CURL_ERROR_SIZE] = {};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connect_timeout_seconds);
  if (limits.total_timeout_seconds > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.total_timeout_seconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds);
  if (limits.max_bytes) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

  const CURLcode rc = curl_easy_perform(c);
  if (t.failure) std::rethrow_exception(t.failure);
  const long code = response_code(c);
  if (t.status_failed || (rc == CURLE_OK && (code < 200 || code > 299)))
    throw UpdateError("the server answered HTTP status " + std::to_string(code) + " for " + url);
  if (rc != CURLE_OK) throw UpdateError(std::string(error[0] ? error : curl_easy_strerror(rc)) + " (" + url + ")");
}

}  // namespace pellow
