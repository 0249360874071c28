/*
 * Checks the writer that turns values into JSON text, compact or indented, with packed bytes
 * written as arrays of numbers. It also checks the depth measures for values and for raw text,
 * which share one limit with the writer.
 */
#include "bridge/json_writer.hpp"

#include <gtest/gtest.h>

#include "bridge/json_depth.hpp"

namespace pellow {
namespace {

TEST(JsonWriter, BytesAreWrittenAsNumbers) {
  Json v = {{"b", Json::binary(Bytes::container_type{0, 7, 255})}, {"s", "音"}};
  EXPECT_EQ(write_json(v), R"({"b":[0,7,255],"s":"音"})");
  EXPECT_EQ(write_json(Json::binary({})), "[]");
}

TEST(JsonWriter, PrettyFormMatchesTwoSpaceLayout) {
  Json v = Json::parse(R"({"z":[1,{"a":[]}],"a":{},"m":"x\"y","n":0.5})");
  // Ordinary values get the layout of dump(2), so that call supplies the expected text; packed
  // bytes differ and stay on one line, as the next check shows.
  EXPECT_EQ(write_json_pretty(v, 2), v.dump(2));
  Json with_bytes = {{"k", Json::binary(Bytes::container_type{1, 2})}};
  EXPECT_EQ(write_json_pretty(with_bytes, 2), "{\n  \"k\": [1,2]\n}");
}

Json nested_arrays(std::size_t depth) {
  Json v = 0;
  for (std::size_t i = 0; i < depth; ++i) {
    Json outer = Json::array();
    outer.push_back(std::move(v));
    v = std::move(outer);
  }
  return v;
}

TEST(JsonWriter, NestingBeyondTheLimitThrowsInsteadOfRecursing) {
  // Each level adds an opening and a closing bracket and the innermost 0 one more character, hence
  // twice the depth plus one.
  EXPECT_EQ(write_json(nested_arrays(kMaxJsonDepth)).size(), 2 * kMaxJsonDepth + 1);
  EXPECT_NO_THROW(write_json_pretty(nested_arrays(kMaxJsonDepth), 2));
  for (std::size_t depth : {kMaxJsonDepth + 1, std::size_t{100000}}) {
    const Json deep = nested_arrays(depth);
    EXPECT_THROW(write_json(deep), std::length_error) << depth;
    EXPECT_THROW(write_json_pretty(deep, 2), std::length_error) << depth;
  }
}

TEST(JsonWriter, NestingIsMeasuredWithoutRecursion) {
  EXPECT_FALSE(value_nesting_exceeds(nested_arrays(kMaxJsonDepth)));
  EXPECT_TRUE(value_nesting_exceeds(nested_arrays(kMaxJsonDepth + 1)));
  EXPECT_TRUE(value_nesting_exceeds(nested_arrays(1000000)));
  // The quoted part holds brackets and an escaped quote. If that quote ended the string, the [
  // after it would count as one level too many.
  const std::string text = std::string(kMaxJsonDepth, '[') + "\"]]]][[[[\\\"[\"" + std::string(kMaxJsonDepth, ']');
  EXPECT_FALSE(text_nesting_exceeds(text)) << "brackets inside strings do not count";
  EXPECT_TRUE(text_nesting_exceeds("[" + text + "]"));
  EXPECT_TRUE(text_nesting_exceeds(std::string(1000000, '{')));
}

}  // namespace
}  // namespace pellow
