#include "support/http_client.hpp"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string_view>

namespace pellow::support {

struct HttpClient::Handle {
  CURL* curl = nullptr;
  std::optional<AddressClass> first_class;  // of the client's first connection
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

namespace {

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  HttpBodySink* sink = nullptr;
  std::uint64_t max_body = 0;
  const AddressClassifier* classify = nullptr;
  std::optional<AddressClass>* first_class = nullptr;
  bool address_refused = false;
  long head_status = 0;                      // status line of the head being read
  std::optional<std::uint64_t> head_length;  // its Content-Length
  std::string head_type;                     // its Content-Type
  bool answered = false;                     // the final answer's head went to the sink
  std::exception_ptr failure;                // what the sink threw
  HttpTransfer result;
};

bool is_success(long status) { return status >= 200 && status <= 299; }
// Interim (1xx) and redirect (3xx) heads are followed by another answer.
bool is_final_status(long status) { return status >= 200 && !(status >= 300 && status < 400); }

// The value of the header line when it is the header `name` (lower case,
// with its colon), else nothing.
std::optional<std::string_view> header_value(std::string_view line, std::string_view name) {
  if (line.size() < name.size()) return std::nullopt;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return std::nullopt;
  std::string_view value = line.substr(name.size());
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
    value.remove_suffix(1);
  return value;
}

// The value of a "Content-Length" header line, or nothing for another line.
std::optional<std::uint64_t> content_length_of(std::string_view line) {
  const auto found = header_value(line, "content-length:");
  if (!found) return std::nullopt;
  const std::string_view value = *found;
  std::uint64_t length = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (ec != std::errc() || end == value.data()) return std::nullopt;
  return length;
}

// Hands the final answer's head to the sink; false stops the transfer.
bool answer(Transfer& t) {
  t.answered = true;
  t.result.status = t.head_status;
  t.result.content_length = t.head_length;
  t.result.content_type = t.head_type;
  try {
    if (!t.sink->take_head(HttpHead{t.head_status, t.head_length, t.head_type})) {
      t.result.refused = true;
      return false;
    }
  } catch (...) {
    t.failure = std::current_exception();
    return false;
  }
  // A body announced larger than the cap is refused before any of it is
  // waited for: a slow or stalled server must not hold the caller until the
  // deadline. Error answers are left to the caller's status check.
  if (t.max_body && t.head_length && *t.head_length > t.max_body && is_success(t.head_status)) {
    t.result.too_large = true;
    return false;
  }
  return true;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    const auto space = line.find(' ');
    t->head_status = space == std::string_view::npos ? 0 : std::strtol(line.data() + space + 1, nullptr, 10);
    t->head_length.reset();
    t->head_type.clear();
  } else if (line == "\r\n" || line == "\n") {
    if (is_final_status(t->head_status) && !answer(*t)) return 0;  // stops the transfer
  } else if (const auto length = content_length_of(line)) {
    t->head_length = length;
  } else if (const auto type = header_value(line, "content-type:")) {
    t->head_type = std::string(*type);
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // A 3xx answer without a place to go is final too, and has no other sign of it.
  if (!t->answered && !answer(*t)) return 0;
  std::size_t n = size * count;
  bool over = false;
  if (t->max_body && n > t->max_body - t->result.received) {
    n = static_cast<std::size_t>(t->max_body - t->result.received);
    over = true;
  }
  try {
    if (n > 0) t->sink->take_piece(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), n));
  } catch (...) {
    t->failure = std::current_exception();
    return 0;
  }
  t->result.received += n;
  if (over) {
    t->result.too_large = true;
    return 0;
  }
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  try {
    t->sink->watch(t->result.received);
  } catch (...) {
    t->failure = std::current_exception();
    return 1;  // aborts the transfer
  }
  return 0;
}

// Every connection, redirects' included, passes here before it is made.
curl_socket_t open_socket(void* user, curlsocktype, curl_sockaddr* address) {
  auto* t = static_cast<Transfer*>(user);
  const AddressClass next = (*t->classify)(address->addr);
  if (!t->first_class->has_value()) *t->first_class = next;
  if (!may_lead_to(**t->first_class, next)) {
    t->address_refused = true;
    return CURL_SOCKET_BAD;
  }
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

class MemorySink : public HttpBodySink {
 public:
  void take_piece(std::span<const std::uint8_t> piece) override {
    body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  }
  std::string body;
};

}  // namespace

HttpTransportError::HttpTransportError(std::string summary, std::string detail)
    : std::runtime_error(detail.empty() ? summary : summary + ": " + detail),
      summary_(std::move(summary)),
      detail_(std::move(detail)) {}

HttpClient::HttpClient(HttpLimits limits) : handle_(std::make_unique<Handle>()), limits_(std::move(limits)) {
  init_curl_once();
  handle_->curl = curl_easy_init();
  if (!handle_->curl) throw std::runtime_error("the HTTP library could not start a session");
}

HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;

HttpTransfer HttpClient::stream(const std::string& url, std::uint64_t max_body, HttpBodySink& sink) const {
  CURL* curl = handle_->curl;
  curl_easy_reset(curl);  // keeps the open connections
  Transfer t;
  t.sink = &sink;
  t.max_body = max_body;
  t.classify = &limits_.classify;
  t.first_class = &handle_->first_class;
  char detail[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits_.max_redirects);
  // Neither the environment's proxy variables nor a system setting apply.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (limits_.deadline.count() > 0)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.deadline.count()));
  if (limits_.connect_timeout.count() > 0)
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect_timeout.count()));
  if (limits_.stall_time.count() > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits_.stall_time.count()));
  }
  if (!limits_.user_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, limits_.user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, open_socket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);  // `detail` ends with this call
  if (t.failure) std::rethrow_exception(t.failure);
  if (t.address_refused && code != CURLE_OK) throw HttpAddressRefused();
  const bool stopped_here = code == CURLE_WRITE_ERROR && (t.result.refused || t.result.too_large);
  if (code != CURLE_OK && !stopped_here) {
    if (t.answered) throw HttpReadError(curl_easy_strerror(code), detail);
    throw HttpSendError(curl_easy_strerror(code), detail);
  }
  if (!t.answered) {
    // An answer without a body whose head did not look final.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &t.head_status);
    answer(t);
    if (t.failure) std::rethrow_exception(t.failure);
  }
  return t.result;
}

HttpResponse HttpClient::get(const std::string& url, std::size_t max_body) const {
  MemorySink sink;
  const HttpTransfer transfer = stream(url, max_body, sink);
  HttpResponse response;
  response.status = transfer.status;
  response.content_type = transfer.content_type;
  response.too_large = transfer.too_large;
  response.total_length = sink.body.size();
  if (transfer.too_large)
    response.total_length = std::max<std::uint64_t>(sink.body.size() + 1, transfer.content_length.value_or(0));
  response.body = std::move(sink.body);
  return response;
}

std::optional<std::string> url_address_problem(const std::string& address) {
  CURLU* url = curl_url();
  if (!url) return std::string("out of memory");
  const CURLUcode rc = curl_url_set(url, CURLUPART_URL, address.c_str(), 0);
  curl_url_cleanup(url);
  if (rc != CURLUE_OK) return std::string(curl_url_strerror(rc));
  return std::nullopt;
}

}  // namespace pellow::support
