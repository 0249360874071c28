/*
 * Checks the building blocks of the search without a network: keyword encoding, platform names,
 * the built-in source list, the reply envelope and the status text. Each is called directly with
 * literal input, so a failure here points at one block rather than at the whole search.
 */
#include <gtest/gtest.h>

#include "music_search/http_client.hpp"
#include "music_search/music_sources.hpp"
#include "music_search/percent_encode.hpp"
#include "music_search/service_response.hpp"

namespace pellow::music {
namespace {

// Encoding works per UTF-8 byte, so one Chinese character gives three escapes. The percent sign is
// escaped as well, otherwise text such as %20 would come back as a space.
TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},        {"a b", "a%20b"},
      {"周杰伦", "%E5%91%A8%E6%9D%B0%E4%BC%A6"}, {"+&=/?#%", "%2B%26%3D%2F%3F%23%25"},
      {" 晴天 ", "%20%E6%99%B4%E5%A4%A9%20"},    {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percent_encode(in), out) << in;
}

// An id without a mapping passes through unchanged, even the empty one.
TEST(MusicSources, PlatformNamesOfTheService) {
  EXPECT_EQ(service_platform_name("kg"), "kg");
  EXPECT_EQ(service_platform_name("tx"), "qq");
  EXPECT_EQ(service_platform_name("mg"), "migu");
  EXPECT_EQ(service_platform_name("wy"), "wy");
  EXPECT_EQ(service_platform_name(""), "");
}

TEST(MusicSources, BuiltInListAsJson) {
  EXPECT_EQ(to_json(builtin_sources()), Json::parse(R"([{"id":"xinghai","name":"星海源",
    "platforms":[{"id":"kg","name":"酷狗"},{"id":"tx","name":"QQ"},{"id":"mg","name":"咪咕"}],
    "qualities":[{"id":"128","name":"128k"},{"id":"320","name":"320k"},{"id":"flac","name":"FLAC"}]}])"));
}

// Unknown keys and surrounding whitespace are accepted, msg defaults to "" and data to null. 65535
// is the largest code allowed.
TEST(ServiceResponse, ReadsTheEnvelope) {
  const auto full = parse_service_response(R"({"code":200,"msg":"好","data":{"songs":[]},"extra":1})");
  EXPECT_EQ(full.code, 200);
  EXPECT_EQ(full.msg, "好");
  EXPECT_EQ(full.data, Json::parse(R"({"songs":[]})"));
  const auto bare = parse_service_response(R"( {"code":65535} )");
  EXPECT_EQ(bare.code, 65535);
  EXPECT_EQ(bare.msg, "");
  EXPECT_TRUE(bare.data.is_null());
  // Only the envelope's own keys must be unique.
  EXPECT_NO_THROW(parse_service_response(R"({"code":1,"x":1,"x":2,"data":{"a":1,"a":2}})"));
}

// The code is required and must be a JSON integer from 0 to 65535, so "200" and 200.0 both fail. A
// msg may be absent, but if present it must be a string, so null is refused. A repeated code, msg
// or data is refused instead of letting one of them win.
TEST(ServiceResponse, RefusesBodiesThatAreNotTheEnvelope) {
  const char* bodies[] = {
      "",
      "<html>busy</html>",
      "[1,2]",
      R"("code")",
      R"({"msg":"no code"})",
      R"({"code":"200"})",
      R"({"code":200.0})",
      R"({"code":-1})",
      R"({"code":65536})",
      R"({"code":null})",
      R"({"code":200,"msg":5})",
      R"({"code":200,"msg":null})",
      R"({"code":200,"code":500})",
      R"({"code":200,"msg":"a","msg":"b"})",
      R"({"code":200,"data":1,"data":2})",
      R"({"code":200} trailing)",
      R"({"code":200)",
  };
  for (const char* body : bodies) {
    // Other exception types are not caught and would fail the test.
    try {
      parse_service_response(body);
      ADD_FAILURE() << "accepted: " << body;
    } catch (const ServiceResponseError& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
    }
  }
}

// 299 has no standard phrase, so the number stands alone without a trailing space.
TEST(StatusText, StandardPhraseOrTheNumber) {
  EXPECT_EQ(status_with_reason(404), "404 Not Found");
  EXPECT_EQ(status_with_reason(503), "503 Service Unavailable");
  EXPECT_EQ(status_with_reason(299), "299");
}

}  // namespace
}  // namespace pellow::music
