// The state file made straight from save_app_store's argument text must be
// byte for byte the one the full road makes (argument reader, value tree,
// value writer), and every argument it cannot read plainly must be left to
// that road.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bridge/args_parser.hpp"
#include "bridge/command_args.hpp"
#include "store/store_commands.hpp"
#include "store/store_envelope.hpp"

namespace pellow::store {
namespace {

// What the full road writes for the call's argument text.
std::string full_road_text(const std::string& args_json) {
  CommandArgs args("save_app_store", parse_args(args_json));
  return serialize_store_payload(args.request(save_app_store_request_shape()).json("snapshot"));
}

std::string args_of(const std::string& snapshot_json) { return R"({"request":{"snapshot":)" + snapshot_json + "}}"; }

void expect_same_as_full_road(const std::string& args_json) {
  const auto fast = serialize_store_payload_of_save_args(args_json);
  ASSERT_TRUE(fast.has_value()) << args_json;
  EXPECT_EQ(*fast, full_road_text(args_json)) << args_json;
}

TEST(SaveArgsText, MatchesTheFullRoadForEveryKindOfValue) {
  const char* snapshots[] = {
      "null",
      "true",
      "-12",
      R"("文本")",
      "{}",
      "[]",
      R"({"b":1,"a":[1,{"z":null,"y":2.5}],"e":{},"f":[],"s":"引号\"\\\n"})",
      // Keys in byte order, whatever the page sent; empty and non-ASCII keys.
      R"({"b":0,"B":1,"a":2,"é":3,"中":4,"":5,"a\u0000":6,"aa":7,"\u00e9x":8})",
      // The later of two equal keys wins, also when one of them is escaped.
      R"({"k":1,"j":{"x":1},"k":2,"\u006b":3,"j":[]})",
      // Every escape, and characters the writer prints as they are.
      R"(["\"\\\/\b\f\n\r\t","\u0000\u001f\u007f\u0080","\ud83d\ude00 😀","a\u4e2db","\u2028\u2029"])",
      // Numbers as the value writer prints them.
      R"([0,-0,-0.0,1.0,100,1e2,1E+2,1e21,1.5e-7,0.1,4.125,3.2,-2.75,1e308,5e-324,2.2250738585072014e-308])",
      R"([9223372036854775807,-9223372036854775808,18446744073709551615,18446744073709551616,-9223372036854775809])",
      R"([123456789012345678901234567890,0.30000000000000004,1e-7,12345678.9,1700000000123])",
      // A list of bytes, which the argument reader keeps compactly.
      "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,"
      "37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,255,-0,0]",
      R"({"deep":[[[[{"a":[[{}]]}]]]],"mixed":[{"b":[],"a":{}},null,false]})",
  };
  for (const char* snapshot : snapshots) expect_same_as_full_road(args_of(snapshot));
}

TEST(SaveArgsText, MatchesTheFullRoadWhateverTheArgumentLayout) {
  expect_same_as_full_road(
      " {\n\t\"other\" : [1, {\"x\": 2}] , \"request\" :\r\n {\"extra\":true, \"snapshot\" : { \"b\" : 1 , \"a\" : [ ] "
      "} } } ");
  expect_same_as_full_road(R"({"request":{"snapshot":{"a":1},"snapshotToo":2}})");
}

// Random values of every kind, nested, with repeated and escaped keys.
class RandomJson {
 public:
  explicit RandomJson(unsigned seed) : rng_(seed) {}

  std::string value(int depth) {
    switch (pick(depth > 4 ? 5 : 7)) {
      case 0:
        return "null";
      case 1:
        return pick(2) ? "true" : "false";
      case 2:
        return number();
      case 3:
      case 4:
        return string();
      case 5:
        return array(depth);
      default:
        return object(depth);
    }
  }

 private:
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

  std::string number() {
    static const char* tokens[] = {"0",
                                   "7",
                                   "-3",
                                   "255",
                                   "1.5",
                                   "-0.25",
                                   "3e5",
                                   "2.5E-3",
                                   "1700000000000",
                                   "0.1",
                                   "99999999999999999999",
                                   "-1.0",
                                   "6.02e23",
                                   "4.9e-324"};
    return tokens[pick(std::size(tokens))];
  }

  std::string string() {
    static const char* pieces[] = {
        "a",       "b", "音", "效",  "\\n", "\\\"", "\\\\", "\\u0041", "\\u00e9", "\\ud83c\\udfb5",
        "\\u0001", " ", "/",  "\\/", "😀",   "\\t"};
    std::string out = "\"";
    const unsigned n = pick(5);
    for (unsigned i = 0; i < n; ++i) out += pieces[pick(std::size(pieces))];
    return out + "\"";
  }

  std::string array(int depth) {
    std::string out = "[";
    const unsigned n = pick(5);
    for (unsigned i = 0; i < n; ++i) out += (i ? "," : "") + value(depth + 1);
    return out + "]";
  }

  std::string object(int depth) {
    std::string out = "{";
    const unsigned n = pick(6);
    for (unsigned i = 0; i < n; ++i) {
      // Few distinct keys, so that repeats are common.
      static const char* keys[] = {"\"a\"", "\"b\"", "\"\\u0061\"", "\"名\"", "\"A\"", "\"\"", "\"a b\""};
      out += (i ? "," : "") + std::string(keys[pick(std::size(keys))]) + ":" + value(depth + 1);
    }
    return out + "}";
  }

  std::mt19937 rng_;
};

TEST(SaveArgsText, MatchesTheFullRoadForRandomSnapshots) {
  RandomJson random(20261218);
  for (int i = 0; i < 400; ++i) expect_same_as_full_road(args_of(random.value(0)));
}

TEST(SaveArgsText, LeavesEveryUnusualArgumentToTheFullRoad) {
  const std::string cases[] = {
      "",
      "not json",
      R"({"request":{"snapshot":1}} x)",
      R"({"request":{"snapshot":1},"request":{"snapshot":2}})",
      R"({"request":{"snapshot":1,"snapshot":2}})",
      R"({"request":[{"a":1}]})",
      R"({"request":{}})",
      R"({"request":"text"})",
      R"([{"request":{"snapshot":1}}])",
      args_of(R"("\ud800")"),
      args_of(R"("\udc00x")"),
      args_of(R"("\x")"),
      args_of("\"raw\ncontrol\""),
      args_of("1e400"),
      args_of("-1e400"),
      args_of("01"),
      args_of("1."),
      args_of("[1,]"),
      args_of("{\"a\":1,}"),
      args_of("\"\xff\""),
      "\xef\xbb\xbf" + args_of("1"),
      args_of(std::string(70, '[') + std::string(70, ']')),
  };
  for (const std::string& args : cases) EXPECT_FALSE(serialize_store_payload_of_save_args(args).has_value()) << args;
}

}  // namespace
}  // namespace pellow::store
