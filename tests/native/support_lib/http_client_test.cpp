/*
 * Runs the HTTP client against a local server and checks limits, redirects, error kinds and what
 * the sink receives. The request path selects the server's behaviour in route, and run turns each
 * transfer into an Ended value, so that one table can compare successes and failures alike. Tests
 * that need the raw transfer, an exception from the sink or the in-memory get call the client
 * directly.
 */
#include "support/http_client.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "local_http_server.hpp"

namespace pellow::support {
namespace {

using test_support::LocalHttpServer;
using test_support::Reply;

Reply redirect_to(const std::string& location) {
  Reply r;
  r.status = 302;
  r.reason = "Found";
  r.headers = {{"Location", location}};
  return r;
}

Reply body_of(std::string body) {
  Reply r;
  r.body = std::move(body);
  return r;
}

// Every way the server can answer, by request path.
Reply route(const std::string& target, int port) {
  // The number counts the redirects still to come: /hop/2 leads to /hop/1, then /hop/0, which
  // answers with the body. So /hop/n costs exactly n redirects.
  if (target.starts_with("/hop/")) {
    const int left = std::stoi(target.substr(5));
    return left == 0 ? body_of("arrived") : redirect_to("/hop/" + std::to_string(left - 1));
  }
  if (target == "/ok") return body_of("hello");
  // Points at this server's own port, so that something is listening there and the refusal has to
  // come from the scheme.
  if (target == "/to-ftp") return redirect_to("ftp://127.0.0.1:" + std::to_string(port) + "/song.mp3");
  if (target == "/to-file") return redirect_to("file:///etc/passwd");
  if (target == "/declared") {
    // Promises more than the cap, sends a little and then nothing.
    Reply r = body_of(std::string(64, 'a'));
    // Against the cap of 100 used by the tests, the declared 1000 alone decides the outcome,
    // before a piece reaches the sink.
    r.declared_length = 1000;
    r.stall_after_head = true;
    return r;
  }
  if (target == "/declared-error") {
    Reply r = body_of(std::string(1000, 'e'));
    r.status = 404;
    r.reason = "Not Found";
    return r;
  }
  if (target == "/exact" || target == "/one-over") {
    Reply r = body_of(std::string(target == "/exact" ? 100 : 101, 'b'));
    // Without a length in the head the client can notice the cap only by counting: 100 bytes fit,
    // the 101st does not.
    r.send_length = false;
    return r;
  }
  if (target == "/stall") {
    Reply r = body_of(std::string(64, 'a'));
    // The table expects 16 of these 64 bytes to arrive before the client gives up.
    r.stall_after_head = true;
    return r;
  }
  if (target == "/drip") {
    Reply r = body_of(std::string(200, 'd'));  // 10 s at 20 bytes a second: slow, but never stalled
    r.drip = std::chrono::milliseconds(50);
    return r;
  }
  if (target == "/late-head") {
    Reply r = body_of("late");
    // Far beyond the 700 ms deadline the table uses, so no head arrives in time and the failure
    // counts as a send error.
    r.delay_head = std::chrono::seconds(5);
    return r;
  }
  // Any other path ends here; the tests use /missing to get a 404 with a short body.
  Reply r = body_of("no such path");
  r.status = 404;
  r.reason = "Not Found";
  return r;
}

class RecordingSink : public HttpBodySink {
 public:
  // The status is recorded even when the answer is then refused, so `answers` shows how often the
  // client asked.
  bool take_answer(long status, std::optional<std::uint64_t>) override {
    answers.push_back(status);
    return accept;
  }
  void take_piece(std::span<const std::uint8_t> piece) override {
    // A type that differs from the client's two error types, so a test can tell that it came
    // through unchanged.
    if (fail_on_piece) throw std::logic_error("the sink is full");
    body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  }
  bool accept = true;
  bool fail_on_piece = false;
  std::vector<long> answers;
  std::string body;
};

enum class Outcome { complete, too_large, send_error, read_error };

// What one transfer ended with: the body, or the error's kind and text.
struct Ended {
  Outcome outcome = Outcome::complete;
  HttpTransfer transfer;
  std::string body;
  std::string error;
};

// Only the client's two error types become outcomes; any other exception leaves this function and
// fails the test. With max_body 0 there is no cap.
Ended run(const HttpLimits& limits, const std::string& url, std::uint64_t max_body) {
  const HttpClient client(limits);
  RecordingSink sink;
  Ended ended;
  try {
    ended.transfer = client.stream(url, max_body, sink);
    ended.outcome = ended.transfer.too_large ? Outcome::too_large : Outcome::complete;
  } catch (const HttpSendError& e) {
    ended.outcome = Outcome::send_error;
    ended.error = e.what();
  } catch (const HttpReadError& e) {
    ended.outcome = Outcome::read_error;
    ended.error = e.what();
  }
  // Copied after the try block, so the part received before a read error is kept as well.
  ended.body = sink.body;
  return ended;
}

HttpLimits limits_with(std::chrono::milliseconds deadline, std::chrono::seconds stall) {
  HttpLimits limits;
  limits.deadline = deadline;
  limits.stall_time = stall;
  // Makes /hop/3 the last chain that arrives and /hop/4 the first that fails.
  limits.max_redirects = 3;
  return limits;
}

TEST(HttpClient, TheRulesOfEveryRequest) {
  // The handler refers to the server it is being passed to. That works because it runs only when a
  // request comes in, by which time the server is built and its port is known.
  LocalHttpServer server([&server](const std::string& target) { return route(target, server.port()); });
  const auto roomy = limits_with(std::chrono::seconds(20), std::chrono::seconds(0));
  const auto stall_limited = limits_with(std::chrono::seconds(20), std::chrono::seconds(1));
  // The deadline is shorter than the stall time, so it is the deadline that ends these transfers.
  const auto short_deadline = limits_with(std::chrono::milliseconds(700), std::chrono::seconds(1));
  struct Case {
    const char* name;
    std::string path;
    HttpLimits limits;
    std::uint64_t max_body;
    Outcome outcome;
    std::string text;  // the body kept, or a part of the error
    // Compared for complete and too-large outcomes, and for /stall against the body size; the
    // other error cases leave it unchecked.
    std::uint64_t received;
  };
  const Case cases[] = {
      {"a plain answer", "/ok", roomy, 100, Outcome::complete, "hello", 5},
      {"redirects up to the limit", "/hop/3", roomy, 100, Outcome::complete, "arrived", 7},
      {"one redirect past the limit", "/hop/4", roomy, 100, Outcome::send_error, "redirect", 0},
      {"a redirect to ftp", "/to-ftp", roomy, 100, Outcome::send_error, "protocol", 0},
      {"a redirect to a file", "/to-file", roomy, 100, Outcome::send_error, "protocol", 0},
      {"a declared length over the cap", "/declared", roomy, 100, Outcome::too_large, "", 0},
      {"an error answer's body is counted", "/declared-error", roomy, 100, Outcome::too_large, std::string(100, 'e'),
       100},
      {"a streamed body of exactly the cap", "/exact", roomy, 100, Outcome::complete, std::string(100, 'b'), 100},
      {"a streamed body one past the cap", "/one-over", roomy, 100, Outcome::too_large, std::string(100, 'b'), 100},
      {"no cap", "/one-over", roomy, 0, Outcome::complete, std::string(101, 'b'), 101},
      {"a stalled body", "/stall", stall_limited, 100, Outcome::read_error, "too slow", 16},
      {"a dripping body past the deadline", "/drip", short_deadline, 1000, Outcome::read_error, "timed out", 0},
      {"a head later than the deadline", "/late-head", short_deadline, 100, Outcome::send_error, "timed out", 0},
      {"nothing listening", "", roomy, 100, Outcome::send_error, "connect", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty path stands for the case without a server and goes to a port where nothing listens.
    const std::string url =
        c.path.empty() ? "http://127.0.0.1:" + std::to_string(test_support::closed_port()) + "/" : server.url(c.path);
    const Ended ended = run(c.limits, url, c.max_body);
    EXPECT_EQ(ended.outcome, c.outcome) << ended.error;
    if (c.outcome == Outcome::send_error || c.outcome == Outcome::read_error) {
      EXPECT_NE(ended.error.find(c.text), std::string::npos) << ended.error;
      // How much a dripping body delivers before the deadline depends on timing, so among the
      // failures only the stalled body has its size compared.
      if (c.path == "/stall") {
        EXPECT_EQ(ended.body.size(), c.received);
      }
    } else {
      EXPECT_EQ(ended.body, c.text);
      EXPECT_EQ(ended.transfer.received, c.received);
    }
  }
}

TEST(HttpClient, ADeclaredLengthOverTheCapIsReportedWithTheAnswer) {
  LocalHttpServer server([&server](const std::string& target) { return route(target, server.port()); });
  const Ended ended = run(limits_with(std::chrono::seconds(20), std::chrono::seconds(0)), server.url("/declared"), 100);
  // Status and declared length come from the head, so they are filled in although the body was cut
  // off before its first byte.
  EXPECT_EQ(ended.transfer.status, 200);
  EXPECT_EQ(ended.transfer.content_length, 1000u);
}

TEST(HttpClient, ProxySettingsOfTheEnvironmentAreIgnored) {
  LocalHttpServer server([&server](const std::string& target) { return route(target, server.port()); });
  const std::string dead_proxy = "http://127.0.0.1:" + std::to_string(test_support::closed_port());
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
  // Every spelling points at a closed port, so using a proxy at all would fail the request. The
  // no_proxy variables are cleared as well, because an exemption for the local address would hide
  // that.
  for (const char* name : names) ::setenv(name, dead_proxy.c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  const Ended ended = run(limits_with(std::chrono::seconds(20), std::chrono::seconds(0)), server.url("/ok"), 100);
  // The environment belongs to the whole process, so it is cleaned before the checks and later
  // tests do not inherit the dead proxy.
  for (const char* name : names) ::unsetenv(name);
  EXPECT_EQ(ended.outcome, Outcome::complete) << ended.error;
  EXPECT_EQ(ended.body, "hello");
  // Exactly one request, in origin form, shows that the client spoke to the server directly.
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/ok"});
}

TEST(HttpClient, TheSinkDecidesOnTheAnswerAndItsFailuresPassThrough) {
  LocalHttpServer server([&server](const std::string& target) { return route(target, server.port()); });
  const HttpClient client(limits_with(std::chrono::seconds(20), std::chrono::seconds(0)));

  RecordingSink refusing;
  refusing.accept = false;
  // A refusal is reported in the returned transfer, not as an exception, and the status stays
  // readable.
  const HttpTransfer refused = client.stream(server.url("/missing"), 100, refusing);
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.status, 404);
  EXPECT_EQ(refusing.body, "");

  // Only the final answer reaches the sink, not the redirects before it.
  RecordingSink following;
  client.stream(server.url("/hop/2"), 100, following);
  EXPECT_EQ(following.answers, std::vector<long>{200});

  RecordingSink failing;
  failing.fail_on_piece = true;
  EXPECT_THROW(client.stream(server.url("/ok"), 100, failing), std::logic_error);
}

TEST(HttpClient, TheWholeBodyInMemory) {
  LocalHttpServer server([&server](const std::string& target) { return route(target, server.port()); });
  const HttpClient client(limits_with(std::chrono::seconds(20), std::chrono::seconds(0)));
  // An error status is an ordinary answer for get; it throws nothing and the body is kept.
  const HttpResponse missing = client.get(server.url("/missing"), 100);
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "no such path");
  EXPECT_FALSE(missing.too_large);

  // Cut at the cap: the length is the declared one, or one past what was kept.
  const HttpResponse declared = client.get(server.url("/declared"), 100);
  EXPECT_TRUE(declared.too_large);
  EXPECT_EQ(declared.total_length, 1000u);
  const HttpResponse streamed = client.get(server.url("/one-over"), 100);
  EXPECT_TRUE(streamed.too_large);
  EXPECT_EQ(streamed.body, std::string(100, 'b'));
  EXPECT_EQ(streamed.total_length, 101u);
}

TEST(HttpClient, AddressProblems) {
  // nullopt means no problem. The .invalid domain never resolves, so this passes only if the check
  // looks at the form of the address and not at the network.
  EXPECT_EQ(url_address_problem("https://example.invalid/latest.json"), std::nullopt);
  EXPECT_NE(url_address_problem("latest.json"), std::nullopt);
  EXPECT_NE(url_address_problem(""), std::nullopt);
}

}  // namespace
}  // namespace pellow::support
