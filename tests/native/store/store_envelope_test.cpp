/*
 * Checks the text form of a store snapshot in both directions: serialize_store_payload must give
 * exact pretty-printed text, and read_store_snapshot must accept an envelope or a bare JSON value.
 * The depth tests tie the two together, since a snapshot may be written only if its file can be
 * read again. Parameterized tables feed one test body for reading and another for
 * write_json_string, which answers nullopt on success and the system's error text when the stream
 * fails. Error texts are compared too, so rewording a message breaks tests here.
 */
#include "store/store_envelope.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bridge/json_depth.hpp"
#include "store/json_string_writer.hpp"
#include "store/store_error.hpp"

namespace pellow::store {
namespace {

TEST(StoreEnvelopeText, IsPrettyPrintedWithTheEnvelopeKeysFirstAndSortedSnapshotKeys) {
  // Keys arrive unsorted at both levels (b before a, z before y), so the expected text shows that
  // sorting reaches nested objects. Empty containers must stay on one line as {} and [], and
  // non-ASCII text must come out unescaped.
  const Json snapshot = Json::parse(R"({"b":1,"a":[1,{"z":null,"y":2.5}],"e":{},"f":[],"s":"引号\"\\\n"})");
  const std::string expected =
      "{\n"
      "  \"format\": \"pellow-desk-store\",\n"
      "  \"version\": 1,\n"
      "  \"snapshot\": {\n"
      "    \"a\": [\n"
      "      1,\n"
      "      {\n"
      "        \"y\": 2.5,\n"
      "        \"z\": null\n"
      "      }\n"
      "    ],\n"
      "    \"b\": 1,\n"
      "    \"e\": {},\n"
      "    \"f\": [],\n"
      "    \"s\": \"引号\\\"\\\\\\n\"\n"
      "  }\n"
      "}";
  EXPECT_EQ(serialize_store_payload(snapshot), expected);
}

TEST(StoreEnvelopeText, WritesScalarAndNullSnapshotsInline) {
  EXPECT_EQ(serialize_store_payload(nullptr),
            "{\n  \"format\": \"pellow-desk-store\",\n  \"version\": 1,\n  \"snapshot\": null\n}");
  EXPECT_EQ(serialize_store_payload("x"),
            "{\n  \"format\": \"pellow-desk-store\",\n  \"version\": 1,\n  \"snapshot\": \"x\"\n}");
}

TEST(StoreEnvelopeText, WritesByteValuesAsArraysOfNumbers) {
  // The JSON library's own dump writes a binary value as an object with a "bytes" key. The search
  // for that word shows that the store writes a plain number array instead, which reads back as
  // ordinary JSON.
  Json snapshot = {{"wave", Json::binary({0, 7, 255})}};
  const std::string text = serialize_store_payload(snapshot);
  EXPECT_EQ(text.find("bytes"), std::string::npos) << text;
  EXPECT_EQ(read_store_snapshot(text), Json::parse(R"({"wave":[0,7,255]})"));
}

// Depth 3 gives "[[[]]]": valid JSON whose innermost array is empty, so the depth is exactly the
// number of arrays.
std::string nested_text(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(StoreEnvelopeDepth, StateFilesBeyondTheLimitAreRefused) {
  // An envelope is one level itself, so a snapshot of kMaxJsonDepth - 1 arrays makes a file
  // exactly kMaxJsonDepth deep, and one array more is refused. Bare values get the same bound, so
  // both forms accept equally deep snapshots. The run of 100000 '{' is not even valid JSON, yet
  // the depth error must win over a parse error.
  struct Case {
    std::string text;
    bool readable;
  } cases[] = {
      {nested_text(kMaxJsonDepth - 1), true},
      {nested_text(kMaxJsonDepth), false},  // readable, but its answer would be one level deeper
      {nested_text(kMaxJsonDepth + 1), false},
      {R"({"format":"pellow-desk-store","version":1,"snapshot":)" + nested_text(kMaxJsonDepth - 1) + "}", true},
      {R"({"format":"pellow-desk-store","version":1,"snapshot":)" + nested_text(kMaxJsonDepth) + "}", false},
      {nested_text(100000), false},
      {std::string(100000, '{'), false},
  };
  for (const auto& c : cases) {
    // The trace is cut to 60 characters because the longest input has 200000.
    SCOPED_TRACE(c.text.substr(0, 60));
    if (c.readable) {
      EXPECT_NO_THROW(read_store_snapshot(c.text));
      continue;
    }
    try {
      read_store_snapshot(c.text);
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test at
      // once.
      ADD_FAILURE() << "read";
    } catch (const StoreError& e) {
      EXPECT_EQ(std::string(e.what()), json_depth_error_text());
    }
  }
}

TEST(StoreEnvelopeDepth, OnlySnapshotsWhoseFileCanBeReadAgainAreWritten) {
  const Json deepest = Json::parse(nested_text(kMaxJsonDepth - 1));
  const std::string text = serialize_store_payload(deepest);
  EXPECT_EQ(read_store_snapshot(text), deepest);
  // Indentation makes the text grow with the square of the depth: two lines per level, each
  // indented by two spaces per level, come to about 20000 characters at depth 100. A higher
  // kMaxJsonDepth can therefore break this bound.
  EXPECT_LT(text.size(), std::size_t{600000}) << "the pretty text of the deepest snapshot stays small";
  for (std::size_t depth : {kMaxJsonDepth, std::size_t{30000}}) {
    // The value is built from the inside out, so depth 2 gives [[0]]. No text is parsed, which
    // lets the test reach depths that the reader would refuse.
    Json deep = 0;
    for (std::size_t i = 0; i < depth; ++i) {
      Json outer = Json::array();
      // Moving hands the inner tree over; a copy at each step would walk the whole tree built so
      // far.
      outer.push_back(std::move(deep));
      deep = std::move(outer);
    }
    try {
      serialize_store_payload(deep);
      ADD_FAILURE() << depth;
    } catch (const StoreError& e) {
      EXPECT_EQ(std::string(e.what()), json_depth_error_text());
    }
  }
}

TEST(StoreEnvelopeText, ReadsBackWhatItWrote) {
  const Json snapshot = Json::parse(R"({"categories":[{"id":"c1","name":"默认"}],"soundsByCategory":{"c1":[]}})");
  EXPECT_EQ(read_store_snapshot(serialize_store_payload(snapshot)), snapshot);
}

// One row of the read table. Rows that succeed leave expected_error as "", since the test body
// returns before looking at it.
struct ReadCase {
  const char* name;
  std::string text;
  const char* expected_snapshot;  // nullptr: a failure whose text starts with expected_error
  const char* expected_error;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the raw bytes of the struct.
inline void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class StoreReadSnapshot : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StoreReadSnapshot, TakesTheEnvelopeOrTheBareValue) {
  const auto& c = GetParam();
  if (c.expected_snapshot) {
    // Both sides are parsed values, so spacing and key order do not matter. In the bare rows the
    // expected snapshot is the whole input.
    EXPECT_EQ(read_store_snapshot(c.text), Json::parse(c.expected_snapshot));
    return;
  }
  try {
    read_store_snapshot(c.text);
    FAIL() << "no failure for " << c.name;
  } catch (const StoreError& e) {
    // rfind with position 0 can match only at the start, so this is a prefix test. The rows stop
    // at "column" and leave the column number and the rest of the parser's message open.
    EXPECT_EQ(std::string(e.what()).rfind(c.expected_error, 0), 0u) << e.what();
  }
}

// A value that does not fit the envelope's shape is no error: it becomes the snapshot as a whole.
// The version must be a whole number that fits 32 unsigned bits, so 4294967295 is an envelope and
// 4294967296 is bare. The array form needs exactly three elements, so those with two and four are
// bare. Failure is left for blank text, broken JSON and invalid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreReadSnapshot,
    ::testing::Values(
        ReadCase{"envelope", R"({"format":"pellow-desk-store","version":1,"snapshot":{"x":1}})", R"({"x":1})", ""},
        ReadCase{"other format text is not compared", R"({"format":"other","version":7,"snapshot":[1]})", "[1]", ""},
        ReadCase{"version 2", R"({"format":"f","version":2,"snapshot":{"x":1}})", R"({"x":1})", ""},
        ReadCase{"largest version", R"({"format":"f","version":4294967295,"snapshot":3})", "3", ""},
        ReadCase{"null snapshot", R"({"format":"f","version":1,"snapshot":null})", "null", ""},
        ReadCase{"extra keys ignored", R"({"format":"f","version":1,"snapshot":1,"note":"n"})", "1", ""},
        ReadCase{"array form", R"(["pellow-desk-store",1,{"x":1}])", R"({"x":1})", ""},
        ReadCase{"version as text is bare", R"({"format":"f","version":"1","snapshot":{"x":1}})",
                 R"({"format":"f","version":"1","snapshot":{"x":1}})", ""},
        ReadCase{"version too large is bare", R"({"format":"f","version":4294967296,"snapshot":1})",
                 R"({"format":"f","version":4294967296,"snapshot":1})", ""},
        ReadCase{"negative version is bare", R"({"format":"f","version":-1,"snapshot":1})",
                 R"({"format":"f","version":-1,"snapshot":1})", ""},
        ReadCase{"fractional version is bare", R"({"format":"f","version":1.5,"snapshot":1})",
                 R"({"format":"f","version":1.5,"snapshot":1})", ""},
        ReadCase{"missing snapshot is bare", R"({"format":"f","version":1})", R"({"format":"f","version":1})", ""},
        ReadCase{"format not text is bare", R"({"format":1,"version":1,"snapshot":1})",
                 R"({"format":1,"version":1,"snapshot":1})", ""},
        ReadCase{"short array is bare", R"(["f",1])", R"(["f",1])", ""},
        ReadCase{"long array is bare", R"(["f",1,2,3])", R"(["f",1,2,3])", ""},
        ReadCase{"bare object", R"({"categories":[]})", R"({"categories":[]})", ""},
        ReadCase{"bare text", R"("just text")", R"("just text")", ""}, ReadCase{"null", "null", "null", ""},
        ReadCase{"empty", "", nullptr, "store file is empty"},
        ReadCase{"blanks", " \n\t\r\n ", nullptr, "store file is empty"},
        ReadCase{"wide blanks", "\xe3\x80\x80\xc2\xa0", nullptr, "store file is empty"},
        ReadCase{"truncated", R"({"format":"pellow-desk-store","version":1,"snapshot":{"ca)", nullptr,
                 "parse error at line 1, column"},
        ReadCase{"third line fault", "{\n  \"a\": tru\n}", nullptr, "parse error at line 3, column"},
        ReadCase{"trailing text", "{} {}", nullptr, "parse error at line 1, column"},
        ReadCase{"not UTF-8", std::string("{\"a\":\"\xff\xfe\"}"), nullptr, "file is not valid UTF-8 text"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "version 2"
      // becomes version_2. Names must stay unique after the replacement, so two rows may not
      // differ in punctuation alone.
      std::string name;
      // The cast is needed because isalnum is undefined for negative char values.
      for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

struct StringCase {
  std::string text;
  std::string literal;
};

inline void PrintTo(const StringCase& c, std::ostream* os) { *os << c.literal; }

class StoreWriteJsonString : public ::testing::TestWithParam<StringCase> {};

TEST_P(StoreWriteJsonString, EscapesOnlyWhatJsonRequires) {
  std::ostringstream out;
  EXPECT_EQ(write_json_string(out, GetParam().text), std::nullopt);
  EXPECT_EQ(out.str(), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(Table, StoreWriteJsonString,
                         ::testing::Values(StringCase{"", "\"\""}, StringCase{"plain", "\"plain\""},
                                           StringCase{"q\"b\\", "\"q\\\"b\\\\\""},
                                           StringCase{"l\nt\tc\x01", "\"l\\nt\\tc\\u0001\""},
                                           StringCase{"音效/é", "\"音效/é\""}, StringCase{"del\x7f", "\"del\x7f\""},
                                           StringCase{"bad\xff", "\"bad\xef\xbf\xbd\""}));

TEST(StoreWriteJsonString, AnswersTheSystemTextWhenTheStreamFails) {
  // On Linux this device opens normally but fails each write with ENOSPC, so the error comes from
  // writing and not from opening.
  std::ofstream full("/dev/full", std::ios::binary);
  ASSERT_TRUE(full.is_open());
  const std::string big(1 << 20, 'x');  // larger than the stream's buffer, so it reaches the device
  EXPECT_EQ(write_json_string(full, big), std::optional<std::string>("No space left on device"));
}

}  // namespace
}  // namespace pellow::store
