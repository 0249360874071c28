#include <gtest/gtest.h>

#include "bridge/json_writer.hpp"

namespace pellow {
namespace {

TEST(JsonWriter, BytesAreWrittenAsNumbers) {
  Json v = {{"b", Json::binary(Bytes::container_type{0, 7, 255})}, {"s", "音"}};
  EXPECT_EQ(write_json(v), R"({"b":[0,7,255],"s":"音"})");
  EXPECT_EQ(write_json(Json::binary({})), "[]");
}

TEST(JsonWriter, PrettyFormMatchesTwoSpaceLayout) {
  Json v = Json::parse(R"({"z":[1,{"a":[]}],"a":{},"m":"x\"y","n":0.5})");
  EXPECT_EQ(write_json_pretty(v, 2), v.dump(2));
  Json with_bytes = {{"k", Json::binary(Bytes::container_type{1, 2})}};
  EXPECT_EQ(write_json_pretty(with_bytes, 2), "{\n  \"k\": [1,2]\n}");
}

}  // namespace
}  // namespace pellow
