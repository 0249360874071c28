/*
 * Fetches a URL over HTTP with libcurl, keeping at most a given number of body bytes, and words
 * status codes for error texts. HttpClient::get points the reused curl handle at a Transfer on its
 * own stack; on_header and on_body fill it while curl_easy_perform runs. Either callback can stop
 * the transfer by returning 0 after setting too_large, which get reports as a normal response.
 * Other failures become exceptions, and final_status decides which of the two kinds is thrown.
 */
#include "music_search/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>

namespace pellow::music {

// Owns the curl session. The null check matters when curl_easy_init failed: the constructor then
// throws and this destructor still runs.
struct HttpClient::Handle {
  CURL* curl = nullptr;
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

namespace {

// Global set-up has to come before the first session, and call_once keeps clients made on several
// threads from running it at the same time.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks learn during one get. It starts fresh for each call, and body never grows
// beyond max_body.
struct Transfer {
  std::size_t max_body = 0;
  std::string body;
  bool too_large = false;
  std::uint64_t declared_length = 0;  // Content-Length of the final answer, 0 when none
  long head_status = 0;               // status line of the answer being read
  long final_status = 0;              // set once a non-redirect answer's head is complete
};

// Interim 1xx and redirect 3xx answers do not count: 100 and 302 give false, 200 and 404 give
// true.
bool is_final_status(long status) { return status >= 200 && !(status >= 300 && status < 400); }

// The value of a "Content-Length" header line, or nothing for another line.
std::optional<std::uint64_t> content_length_of(std::string_view line) {
  constexpr std::string_view kName = "content-length:";
  if (line.size() < kName.size()) return std::nullopt;
  for (std::size_t i = 0; i < kName.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return std::nullopt;
  std::string_view value = line.substr(kName.size());
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  std::uint64_t length = 0;
  // Parsing stops at the first non-digit, so the line's trailing "\r\n" does no harm:
  // "Content-Length: 2048\r\n" gives 2048. A number too big for 64 bits counts as no length at
  // all.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (ec != std::errc() || end == value.data()) return std::nullopt;
  return length;
}

// Called by curl for each header line of every answer in the exchange, redirects included, so a
// new "HTTP/" line replaces head_status. Returning anything but the full size makes curl abort
// with CURLE_WRITE_ERROR.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    const auto space = line.find(' ');
    t->head_status = space == std::string_view::npos ? 0 : std::strtol(line.data() + space + 1, nullptr, 10);
  } else if (line == "\r\n" || line == "\n") {
    // An interim or redirect head is followed by another answer.
    if (is_final_status(t->head_status)) t->final_status = t->head_status;
  } else if (const auto length = content_length_of(line); length && t->head_status >= 200 && t->head_status < 300) {
    // A body announced larger than the limit is refused before any of it is
    // waited for: a slow or stalled server must not hold the caller until the
    // time-out. Error answers are left to the status check.
    t->declared_length = *length;
    if (*length > t->max_body) {
      t->too_large = true;
      return 0;  // stops the transfer
    }
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // A 3xx answer that curl does not follow can still bring a body; its status is recorded here
  // because on_header left it out.
  if (t->final_status == 0) t->final_status = t->head_status;
  // Cannot wrap around, as body stays within max_body. With a limit of 10 and 8 bytes held, a
  // chunk of 5 finds room for 2: those are kept and the transfer stops. A body of exactly 10
  // passes.
  const std::size_t room = t->max_body - t->body.size();
  if (n > room) {
    t->body.append(data, room);
    t->too_large = true;
    return 0;  // stops the transfer
  }
  t->body.append(data, n);
  return n;
}

// The detail buffer stays empty when curl has nothing to add, and the general message then stands
// alone.
std::string failure_text(CURLcode code, const char* detail) {
  std::string text = curl_easy_strerror(code);
  if (detail && *detail) text += std::string(": ") + detail;
  return text;
}

}  // namespace

// init_curl_once must run before curl_easy_init.
HttpClient::HttpClient(std::chrono::milliseconds timeout) : handle_(std::make_unique<Handle>()), timeout_(timeout) {
  init_curl_once();
  handle_->curl = curl_easy_init();
  if (!handle_->curl) throw std::runtime_error("the HTTP library could not start a session");
}

// Defined here, where Handle is a complete type, as destroying the owned handle requires.
HttpClient::~HttpClient() = default;
// The moved-from client is left without a handle, so get must not be called on it.
HttpClient::HttpClient(HttpClient&&) noexcept = default;

// Although const, this changes the shared curl session, so one client must not serve two threads
// at once.
HttpResponse HttpClient::get(const std::string& url, std::size_t max_body) const {
  CURL* curl = handle_->curl;
  // Clears the options of the previous call, including pointers to its finished locals, but keeps
  // open connections for reuse.
  curl_easy_reset(curl);
  Transfer transfer;
  transfer.max_body = max_body;
  char detail[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // Keeps curl from using signals for time-outs, which would be unsafe in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Covers the whole exchange, redirects and body included, not each step separately.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
  // An empty proxy overrides the proxy environment variables, so requests go out directly.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Without this limit on redirects an answer could lead the client to another kind of address
  // than http or https.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(curl);
  HttpResponse response;
  // A write error together with too_large is the callbacks' own stop, not a failure.
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.too_large)) {
    // Once a final answer's head has arrived the break happened while reading; before that, for
    // instance on a refused connection, it counts as a failure to send.
    if (transfer.final_status != 0) throw HttpReadError(failure_text(code, detail));
    throw HttpSendError(failure_text(code, detail));
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  if (response.status == 0) response.status = transfer.head_status;  // stopped inside the head
  response.too_large = transfer.too_large;
  response.total_length = transfer.body.size();
  // With a limit of 10, a declared 25 is reported as 25 though no body was read; an undeclared
  // longer body is reported as 11.
  if (transfer.too_large) {
    // The bytes seen stop one past the limit at most; a larger declared length tells the real size.
    response.total_length = std::max<std::uint64_t>(transfer.body.size() + 1, transfer.declared_length);
  }
  response.body = std::move(transfer.body);
  return response;
}

HttpClient make_client(std::chrono::milliseconds timeout) { return HttpClient(timeout); }

std::string status_with_reason(long status) {
  struct Phrase {
    long code;
    const char* text;
  };
  static constexpr Phrase kPhrases[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Payload Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  // A code outside the table, such as 299, falls through to the bare number.
  for (const auto& p : kPhrases)
    if (p.code == status) return std::to_string(status) + " " + p.text;
  return std::to_string(status);
}

}  // namespace pellow::music
