/*
 * Checks the parsing of an HTTP request head, the keep-alive decision drawn from it, and the run
 * secret that is made and compared elsewhere in the server. The heads are passed without their
 * closing blank line.
 */
#include "media_server/request_head.hpp"

#include <gtest/gtest.h>

#include "media_server/run_secret.hpp"

namespace pellow {
namespace {

TEST(RequestHeadTest, ReadsStartLineAndHeaders) {
  auto head =
      parse_request_head("GET /s/%2Fa.mp3 HTTP/1.1\r\nHost: 127.0.0.1\r\nRange:  bytes=0-  \r\nOrigin: pellow://app");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->target, "/s/%2Fa.mp3");
  // Names are looked up in lower case whatever case was sent, and the spaces around a value are
  // dropped.
  EXPECT_EQ(head->header("range"), "bytes=0-");
  EXPECT_EQ(head->header("origin"), "pellow://app");
  EXPECT_FALSE(head->header("cookie"));
  EXPECT_TRUE(head->keeps_alive());
}

TEST(RequestHeadTest, ConnectionRules) {
  // HTTP/1.1 stays open unless told to close, HTTP/1.0 closes unless asked to stay; names and
  // values ignore case.
  struct Case {
    const char* text;
    bool keeps;
  } cases[] = {
      {"GET / HTTP/1.1\r\nConnection: close", false},
      {"GET / HTTP/1.0", false},
      {"GET / HTTP/1.0\r\nConnection: Keep-Alive", true},
      {"GET / HTTP/1.1\r\nconnection: keep-alive", true},
  };
  for (const auto& c : cases) {
    auto head = parse_request_head(c.text);
    ASSERT_TRUE(head) << c.text;
    EXPECT_EQ(head->keeps_alive(), c.keeps) << c.text;
  }
}

TEST(RequestHeadTest, RefusesMalformedHeads) {
  // The two spaces in "GET  HTTP/1.1" leave an empty target.
  for (const char* text : {"", "GET", "GET /", "GET / HTTP/2", "GET  HTTP/1.1", "GET / HTTP/1.1\r\nno colon here",
                           "GET / HTTP/1.1\r\n: empty name", "G\x01T / HTTP/1.1"}) {
    EXPECT_FALSE(parse_request_head(text)) << text;
  }
}

TEST(RunSecretTest, FreshPerCallAndComparedWhole) {
  const std::string a = make_run_secret();
  const std::string b = make_run_secret();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(secrets_match(a, a));
  EXPECT_FALSE(secrets_match(a, b));
  EXPECT_FALSE(secrets_match(a, a.substr(0, 31)));
  // Two empty secrets are equal text but must not match.
  EXPECT_FALSE(secrets_match("", ""));
}

}  // namespace
}  // namespace pellow
