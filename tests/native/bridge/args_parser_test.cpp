/*
 * Checks how the argument text of a command is parsed: long arrays of byte values are packed,
 * repeated keys are remembered by their path, and nesting is limited. The parser returns the value
 * tree together with a second tree of the repeated keys, and the tests walk both. Bad syntax and
 * too much depth both end in std::invalid_argument.
 */
#include "bridge/args_parser.hpp"

#include <gtest/gtest.h>

#include "bridge/json_depth.hpp"

namespace pellow {
namespace {

TEST(ArgsParser, LongByteArraysBecomeCompactBytes) {
  std::string text = R"({"request":{"bytes":[)";
  // The values run from 0 to 255 and start again, so each of them fits into one byte.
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
  // The values 0 to 99 could all be bytes and only the final 300 cannot, so what was read before
  // it has to come back as ordinary elements, in order and complete.
  for (int i = 0; i < 100; ++i) longer += std::to_string(i) + ",";
  longer += "300]}";
  Json a = parse_args(longer).root["a"];
  ASSERT_TRUE(a.is_array());
  EXPECT_EQ(a.size(), 101u);
  EXPECT_EQ(a[100], 300);
  EXPECT_EQ(a[99], 99);
}

TEST(ArgsParser, DuplicateKeysAreRememberedAlongTheirPath) {
  // An array index becomes a path step, so the repeated z lies under k and then "0". The key x/y
  // shows that a slash inside a name does not split the path.
  ParsedArgs p = parse_args(R"({"request":{"path":"a","path":"b","x/y":1,"x/y":2},"k":[{"z":1,"z":2}],"n":{"q":1}})");
  const DuplicateKeys* request = p.duplicates.child("request");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->keys, (std::set<std::string, std::less<>>{"path", "x/y"}));
  const DuplicateKeys* k = p.duplicates.child("k");
  ASSERT_NE(k, nullptr);
  ASSERT_NE(k->child("0"), nullptr);
  EXPECT_EQ(k->child("0")->keys, (std::set<std::string, std::less<>>{"z"}));
  EXPECT_EQ(p.duplicates.child("n"), nullptr) << "no path is kept where nothing repeats";
  EXPECT_TRUE(p.duplicates.keys.empty());
  // Of repeated values the last one stays in the tree; the parser only records the repeat and
  // leaves the refusal to the reader.
  EXPECT_EQ(p.root["request"]["path"], "b");
}

// Wraps inner in the given number of levels, so nested(2, '{') gives {"k":{"k":1}}. Loops build
// the text, so a depth of a million needs no deep call stack here.
std::string nested(std::size_t depth, char open, const std::string& inner = "1") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open == '[' ? "[" : "{\"k\":";
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += open == '[' ? ']' : '}';
  return text;
}

TEST(ArgsParser, NestingBeyondTheLimitIsRefused) {
  struct Case {
    std::size_t depth;  // levels of the whole message, the argument object included
    char open;
    bool accepted;
  } cases[] = {
      {kMaxJsonDepth, '[', true},      {kMaxJsonDepth + 1, '[', false}, {kMaxJsonDepth, '{', true},
      {kMaxJsonDepth + 1, '{', false}, {1000000, '[', false},           {1000000, '{', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + c.open);
    // The argument object is the first level.
    const std::string text = "{\"a\":" + nested(c.depth - 1, c.open) + "}";
    if (c.accepted) {
      ParsedArgs p = parse_args(text);
      EXPECT_TRUE(p.root.contains("a"));
    } else {
      // EXPECT_THROW would check the type but not the message, so the exception is caught here and
      // its text compared.
      try {
        parse_args(text);
        ADD_FAILURE() << "accepted";
      } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), json_depth_error_text());
      }
    }
  }
}

TEST(ArgsParser, DuplicatesDeepDownCostNoPathPerLevel) {
  // Repeated keys at the deepest level of a long path: one node per level,
  // shared by all of them.
  std::string inner = "{";
  // The thousand entries use only the names d0 to d9, a hundred times each, so the node must end
  // up with ten keys.
  for (int i = 0; i < 1000; ++i) inner += std::string(i ? "," : "") + "\"d" + std::to_string(i % 10) + "\":1";
  inner += "}";
  // The outer object, kMaxJsonDepth - 2 levels of k and the inner object add up to exactly the
  // limit, so the text is still accepted.
  ParsedArgs p = parse_args("{\"a\":" + nested(kMaxJsonDepth - 2, '{', inner) + "}");
  const DuplicateKeys* node = p.duplicates.child("a");
  for (std::size_t i = 0; node && i < kMaxJsonDepth - 2; ++i) node = node->child("k");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->keys.size(), 10u);
}

TEST(ArgsParser, MalformedTextThrows) {
  for (const char* bad : {"", "{", R"({"a":})", "[1,2"}) {
    EXPECT_THROW(parse_args(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace pellow
