#include <gtest/gtest.h>

#include "bridge/args_parser.hpp"

namespace pellow {
namespace {

TEST(ArgsParser, LongByteArraysBecomeCompactBytes) {
  std::string text = R"({"request":{"bytes":[)";
  for (int i = 0; i < 1000; ++i) text += (i ? "," : "") + std::to_string(i % 256);
  text += "]}}";
  ParsedArgs p = parse_args(text);
  const Json& bytes = p.root["request"]["bytes"];
  ASSERT_TRUE(bytes.is_binary());
  ASSERT_EQ(bytes.get_binary().size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(bytes.get_binary()[i], i % 256);
}

TEST(ArgsParser, MixedOrShortArraysStayOrdinary) {
  struct Case {
    const char* text;
    Json expected;
  } cases[] = {
      {R"({"a":[1,2,3]})", Json::array({1, 2, 3})},
      {R"({"a":[]})", Json::array()},
      {R"({"a":[0.5,2]})", Json::array({0.5, 2})},
      {R"({"a":[1,"x",[2]]})", Json::array({1, "x", Json::array({2})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_args(c.text).root["a"], c.expected);
  }
  std::string longer = R"({"a":[)";
  for (int i = 0; i < 100; ++i) longer += std::to_string(i) + ",";
  longer += "300]}";
  Json a = parse_args(longer).root["a"];
  ASSERT_TRUE(a.is_array());
  EXPECT_EQ(a.size(), 101u);
  EXPECT_EQ(a[100], 300);
  EXPECT_EQ(a[99], 99);
}

TEST(ArgsParser, DuplicateKeysAreRememberedByPointer) {
  ParsedArgs p = parse_args(R"({"request":{"path":"a","path":"b","x/y":1,"x/y":2},"k":[{"z":1,"z":2}]})");
  EXPECT_EQ(p.duplicate_keys, (std::set<std::string>{"/request/path", "/request/x~1y", "/k/0/z"}));
  EXPECT_EQ(p.root["request"]["path"], "b");
}

TEST(ArgsParser, MalformedTextThrows) {
  for (const char* bad : {"", "{", R"({"a":})", "[1,2"}) {
    EXPECT_THROW(parse_args(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace pellow
