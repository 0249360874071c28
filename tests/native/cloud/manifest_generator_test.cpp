/*
 * Runs the manifest generator as a separate program and judges it by its exit code and its output
 * file. A short Python script that shares no code with the generator undoes the scrambling, and
 * the parsed result must equal the input list. The last test opens the manifest made by the build
 * with the configured key.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "bridge/json.hpp"

namespace pellow::cloud {
namespace {

namespace fs = std::filesystem;

// The page's way of reading the file, done independently with Python: Base64, then XOR with the key.
Json unscramble_with_python(const fs::path& file, const std::string& key) {
  // The key repeats over the decoded bytes: with the 11 characters of "abc-123-xyz", byte 11 meets
  // 'a' again. The path and the key stand in single quotes, so neither may contain one.
  const std::string command =
      "python3 -c 'import base64,sys; d=base64.b64decode(open(sys.argv[1]).read()); "
      "k=sys.argv[2].encode(); "
      "sys.stdout.buffer.write(bytes(b ^ k[i % len(k)] for i, b in enumerate(d)))' '" +
      file.string() + "' '" + key + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  // Output longer than the buffer arrives in several reads. The pipe has to be drained before
  // pclose, which waits for the script and gives its status.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  EXPECT_EQ(::pclose(pipe), 0);
  return Json::parse(out);
}

int run_generator(const fs::path& input, const std::string& key, const fs::path& output) {
  const std::string command = std::string(MAKE_CLOUD_MANIFEST) + " '" + input.string() + "' '" + key + "' '" +
                              output.string() + "' 2>/dev/null";
  // std::system returns a wait status; WEXITSTATUS takes the exit code out of it.
  return WEXITSTATUS(std::system(command.c_str()));
}

class ManifestGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a writable array and not a
    // string literal.
    char pattern[] = "/tmp/pellow-manifest-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // generator opens it.
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  fs::path dir_;
};

TEST_F(ManifestGenerator, ScramblesTheListWithTheKey) {
  // Chinese text, a file name with a blank and a category without items must all come through.
  const std::string list = R"({"categories":[{"category":"搞笑","items":[
    {"id":"a-1","name":"滑稽号角","file":"makeLaugh/a 1.mp3","durationText":"00:03"}]},
    {"category":"New Sounds","items":[]}]})";
  const auto input = write("list.json", list);
  ASSERT_EQ(run_generator(input, "abc-123-xyz", dir_ / "manifest.encrypted"), 0);
  EXPECT_EQ(unscramble_with_python(dir_ / "manifest.encrypted", "abc-123-xyz"), Json::parse(list));
}

TEST_F(ManifestGenerator, RefusesListsThePageCouldNotBuild) {
  // In order: no object, a category without items, a category name that is a number, an item
  // without a file, an id used twice, and text that is not JSON.
  const char* lists[] = {
      R"([])",
      R"({"categories":[{"category":"x"}]})",
      R"({"categories":[{"category":3,"items":[]}]})",
      R"({"categories":[{"category":"x","items":[{"id":"a","name":"n"}]}]})",
      R"({"categories":[{"category":"x","items":[{"id":"a","name":"n","file":"f"},{"id":"a","name":"m","file":"g"}]}]})",
      "not json",
  };
  for (const char* list : lists) {
    EXPECT_EQ(run_generator(write("bad.json", list), "key", dir_ / "out"), 1) << list;
  }
  EXPECT_EQ(run_generator(write("ok.json", R"({"categories":[]})"), "", dir_ / "out"), 1);
}

TEST(BuiltManifest, TheShippedManifestReadsWithTheConfiguredKey) {
  const Json manifest = unscramble_with_python(BUILT_MANIFEST, CLOUD_MANIFEST_KEY);
  ASSERT_TRUE(manifest["categories"].is_array());
  // These numbers belong to the shipped list and key and have to change along with them.
  EXPECT_EQ(manifest["categories"].size(), 35u);
  for (const auto& category : manifest["categories"]) EXPECT_FALSE(category["items"].empty());
  EXPECT_EQ(std::string(CLOUD_MANIFEST_KEY).size(), 23u);
}

}  // namespace
}  // namespace pellow::cloud
