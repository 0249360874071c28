/*
 * Checks how the manifest text is found and returned. Candidates are tried in order, the first
 * regular file is read, and its text comes back as stored, without decoding. A file that cannot be
 * accepted ends the search instead of passing it on to the next candidate. The last test goes
 * through the registered command, where the resource folder variable and the working folder supply
 * the candidates.
 */
#include "cloud/manifest_reader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "bridge/dispatcher.hpp"
#include "cloud/cloud_commands.hpp"

namespace pellow::cloud {
namespace {

// Registration needs a sink, but these tests look only at the answers, so events are dropped.
class NoEvents : public EventSink {
 public:
  void emit(const std::string&, const Json&) override {}
};

namespace fs = std::filesystem;

class ManifestReader : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pellow-cloud-XXXXXX";
    root_ = ::mkdtemp(pattern);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw when the clean-up fails.
    fs::remove_all(root_, ec);
  }
  fs::path put(const fs::path& relative, const std::string& content) {
    const fs::path path = root_ / relative;
    // An ofstream does not create missing folders, and without them the write would silently do
    // nothing.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string error_of(const std::vector<fs::path>& candidates) {
    try {
      read_manifest_text(candidates);
    } catch (const CloudManifestError& e) {
      return e.what();
    }
    return "(no error)";
  }
  fs::path root_;
};

TEST_F(ManifestReader, TheFirstRegularFileWins) {
  fs::create_directories(root_ / "a" / "manifest.encrypted");  // a folder of that name is skipped
  // The line break at the end must survive, which shows that the text is not trimmed.
  const auto second = put("b/manifest.encrypted", "U0dWc2JHOD0=\n");
  const auto third = put("c/manifest.encrypted", "later");
  EXPECT_EQ(read_manifest_text({root_ / "none/manifest.encrypted", root_ / "a/manifest.encrypted", second, third}),
            "U0dWc2JHOD0=\n");
}

TEST_F(ManifestReader, AFileThatIsNotUtf8EndsTheSearchWithItsError) {
  // The bytes 0xff and 0xfe cannot occur in UTF-8. The valid file after this one must not be used
  // in its place.
  const auto bad = put("bad/manifest.encrypted", std::string("ab\xff\xfe", 4));
  const auto good = put("good/manifest.encrypted", "fine");
  EXPECT_EQ(error_of({bad, good}), "stream did not contain valid UTF-8");
}

TEST_F(ManifestReader, NoFileAnywhere) {
  EXPECT_EQ(error_of({}), "cloud manifest not found");
  EXPECT_EQ(error_of({root_ / "x/manifest.encrypted"}), "cloud manifest not found");
}

TEST_F(ManifestReader, AnEmptyFileIsAnEmptyAnswer) {
  EXPECT_EQ(read_manifest_text({put("manifest.encrypted", "")}), "");
}

TEST_F(ManifestReader, TheCommandLooksInTheResourceFolderBeforeTheWorkingFolder) {
  put("res/docs/manifest.encrypted", "from resources");
  put("work/manifest.encrypted", "from working folder");
  fs::create_directories(root_ / "empty");
  // The working folder belongs to the whole process, so it is remembered here and put back after
  // each call.
  const fs::path previous = fs::current_path();
  CommandTable table;
  NoEvents events;
  register_cloud_commands(table, events);
  const auto* entry = table.find("read_cloud_manifest_encrypted");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->thread, CommandThread::Main);

  // Both settings apply to a single call and are undone before the answer is checked, so a failed
  // check leaves nothing behind for later tests.
  const auto answer_in = [&](const fs::path& resources, const fs::path& working) {
    ::setenv("PELLOW_RESOURCE_DIR", resources.c_str(), 1);
    fs::current_path(working);
    Answer a = run_command(*entry, "read_cloud_manifest_encrypted", "{}");
    fs::current_path(previous);
    ::unsetenv("PELLOW_RESOURCE_DIR");
    return a;
  };
  const Answer both = answer_in(root_ / "res", root_ / "work");
  ASSERT_TRUE(both.ok) << both.error;
  // The answer is JSON text, hence the quotation marks inside the string.
  EXPECT_EQ(both.value_json, "\"from resources\"");
  // The resource folder exists but holds no manifest, so the search moves on to the working
  // folder.
  const Answer working = answer_in(root_ / "empty", root_ / "work");
  ASSERT_TRUE(working.ok) << working.error;
  EXPECT_EQ(working.value_json, "\"from working folder\"");
}

}  // namespace
}  // namespace pellow::cloud
