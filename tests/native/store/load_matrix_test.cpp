/*
 * Runs load_app_store() over prepared configuration folders and compares the answer, the warnings
 * and the files left on disk with a table. The unreadable files listed in a row drive the checks
 * of the error text, the warnings and the copies kept aside. File contents have to be recorded
 * before the load, because the load may move or rewrite state files. Separate tests cover a first
 * start, legacy media, a single takeover of legacy state, a folder in place of the state file, and
 * the built-in resource roots.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "store/app_store.hpp"
#include "store/store_envelope.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "store_test_env.hpp"
#include "support/system_error_text.hpp"

namespace pellow::store {
namespace {
namespace fs = std::filesystem;
using testing::files_under;
using testing::read_file;

struct Failure {
  std::string file;          // relative to the configuration folder
  std::string error_prefix;  // the reader's or the system's text starts so
};

// A row with failures can still answer a snapshot: they are the candidates passed over before a
// readable one turned up. A row with taken_over needs a snapshot text, because the test parses it
// again to work out the expected files.
struct LoadCase {
  std::string fixture;
  const char* snapshot;  // the answered snapshot as JSON text; nullptr when the load fails
  std::vector<Failure> failures;
  bool taken_over;  // both current files now hold the snapshot in envelope form
};

inline void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.fixture; }

// Stops before the column number, so a row does not depend on where in the first line the parser
// gives up.
const std::string kParse = "parse error at line 1, column ";

std::vector<LoadCase> load_cases() {
  // The text "null" is a successful load without data, while nullptr means that the load must
  // throw. The version-text row expects the whole wrapper back as the snapshot, since a version
  // given as text is not unwrapped.
  return {
      {"current-envelope", R"({"a":2,"b":1})", {}, false},
      {"blank-current", R"({"from":"backup"})", {{"pellow-desk/state.json", "store file is empty"}}, true},
      {"null-current", "null", {}, false},
      {"bare-current", R"({"version":1,"categories":[{"id":"c1","name":"默认"}]})", {}, false},
      {"version-text", R"({"format":"pellow-desk-store","version":"1","snapshot":{"x":1}})", {}, false},
      {"version-two", R"({"x":1})", {}, false},
      {"array-envelope", R"({"x":1})", {}, false},
      {"text-current", R"("just text")", {}, false},
      {"truncated-current", R"({"from":"backup"})", {{"pellow-desk/state.json", kParse}}, true},
      {"both-corrupt",
       nullptr,
       {{"pellow-desk/state.json", kParse}, {"pellow-desk/state.backup.json", "file is not valid UTF-8 text"}},
       false},
      {"legacy-only", R"({"from":"legacy"})", {}, true},
      {"legacy-order", R"({"from":"first folder backup"})", {}, true},
      {"corrupt-current-legacy", R"({"from":"legacy bare"})", {{"pellow-desk/state.json", kParse}}, true},
      {"legacy-media", "null", {}, false},
  };
}

class StoreLoadMatrix : public testing::StoreTest, public ::testing::WithParamInterface<LoadCase> {};

std::vector<std::pair<std::string, std::string>> state_files(const fs::path& data_dir) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& entry : files_under(data_dir)) {
    // Media is left out because a load may copy legacy media in, which is no rewrite of the state.
    // Searching backwards from position 0 tests for a prefix only.
    if (entry.first.rfind("media/", 0) != 0) out.push_back(entry);
  }
  return out;
}

TEST_P(StoreLoadMatrix, AnswersTheFirstReadableSnapshotAndLosesNothing) {
  const LoadCase& c = GetParam();
  install_fixture(c.fixture);
  const auto legacy_before = files_under(config());
  const auto state_before = state_files(data_dir());
  std::map<std::string, std::string> original;
  for (const auto& f : c.failures) original[f.file] = read_file(config() / f.file);

  // A StoreError leaves the response empty and its text in error; another kind of exception is not
  // caught here and fails the test.
  std::optional<LoadAppStoreResponse> response;
  std::string error;
  try {
    response = load_app_store();
  } catch (const StoreError& e) {
    error = e.what();
  }

  // The answer.
  if (c.snapshot) {
    ASSERT_TRUE(response) << error;
    EXPECT_EQ(response->snapshot, Json::parse(c.snapshot));
    EXPECT_EQ(response->app_data_dir, normalize_path(data_dir()));
    EXPECT_EQ(response->media_root, normalize_path(data_dir() / "media"));
  } else {
    ASSERT_FALSE(response);
    // Consumes the error text from the front: the fixed heading first, then a path and message for
    // each failure in table order. Nothing may remain at the end, so an additional candidate in
    // the text is noticed too.
    std::string rest = error;
    ASSERT_EQ(rest.rfind(kStoreLoadFailedText, 0), 0u) << error;
    rest.erase(0, std::string(kStoreLoadFailedText).size());
    for (std::size_t i = 0; i < c.failures.size(); ++i) {
      const std::string head =
          (i ? " | " : "") + normalize_path(config() / c.failures[i].file) + ": " + c.failures[i].error_prefix;
      ASSERT_EQ(rest.rfind(head, 0), 0u) << error;
      // Searches behind head, because from the second failure on head itself starts with the
      // separator. The separator found stays in rest for the next round.
      const auto next = rest.find(" | ", head.size());
      rest.erase(0, next == std::string::npos ? rest.size() : next);
    }
    EXPECT_EQ(rest, "");
  }

  // One warning per unreadable candidate, in candidate order.
  std::vector<std::string> read_warnings;
  for (const auto& w : warnings()) {
    // Warnings about other matters are allowed and do not enter the count.
    if (w.rfind("failed to read store snapshot from ", 0) == 0) read_warnings.push_back(w);
  }
  ASSERT_EQ(read_warnings.size(), c.failures.size());
  for (std::size_t i = 0; i < c.failures.size(); ++i) {
    const std::string head = "failed to read store snapshot from " + normalize_path(config() / c.failures[i].file) +
                             ": " + c.failures[i].error_prefix;
    EXPECT_EQ(read_warnings[i].rfind(head, 0), 0u) << read_warnings[i];
  }

  // An unreadable file is kept under a name of its own, content intact.
  for (const auto& [file, content] : original) {
    const fs::path path = config() / file;
    // The stem of state.backup.json is state.backup, so its copy starts with
    // "state.backup.unreadable-" and is not counted among those of state.json, which start with
    // "state.unreadable-".
    const std::string aside_prefix = path.stem().string() + ".unreadable-";
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(aside_prefix, 0) == 0 && entry.path().extension() == ".json") {
        EXPECT_EQ(read_file(entry.path()), content);
        ++kept;
      }
    }
    EXPECT_EQ(kept, 1) << file;
  }

  // The current files after the load.
  if (c.taken_over) {
    const std::string text = serialize_store_payload(Json::parse(c.snapshot));
    EXPECT_EQ(read_file(data_dir() / "state.json"), text);
    EXPECT_EQ(read_file(data_dir() / "state.backup.json"), text);
  } else if (c.failures.empty()) {
    // The both-corrupt row has failures but no takeover, so neither branch applies to it.
    EXPECT_EQ(state_files(data_dir()), state_before) << "a load without fallback rewrites nothing";
  }
  EXPECT_FALSE(fs::exists(data_dir() / "state.json.tmp"));
  EXPECT_FALSE(fs::exists(data_dir() / "state.backup.json.tmp"));

  // Earlier data folders are only read.
  for (const auto& [file, content] : legacy_before) {
    // The current data folder may change during a load and has its own checks above.
    if (file.rfind("pellow-desk/", 0) == 0) continue;
    EXPECT_EQ(read_file(config() / file), content) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StoreLoadMatrix, ::testing::ValuesIn(load_cases()), [](const auto& info) {
  std::string name;
  // Test names may hold only letters, digits and underscores, so legacy-order becomes
  // legacy_order.
  for (char c : info.param.fixture) name += c == '-' ? '_' : c;
  return name;
});

using StoreLoad = testing::StoreTest;

TEST_F(StoreLoad, FirstStartAnswersNullAndWritesNoStateFile) {
  const auto response = load_app_store();
  EXPECT_TRUE(response.snapshot.is_null());
  EXPECT_TRUE(warnings().empty());
  EXPECT_TRUE(state_files(data_dir()).empty());
  for (const char* sub : kMediaSubfolderNames) EXPECT_TRUE(fs::is_directory(data_dir() / "media" / sub)) << sub;
}

TEST_F(StoreLoad, CopiesLegacyMediaWithoutReplacingAnything) {
  install_fixture("legacy-media");
  // Gives the source file a mode of its own, so the check below can show that the copy keeps
  // permissions as well as content.
  fs::permissions(config() / "pellow desk/media/bgm/m.mp3", fs::perms(0640));
  load_app_store();
  const fs::path media = data_dir() / "media";
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"bgm/m.mp3", "first folder music"},
      {"recordings/r.webm", "recording"},
      {"sounds/a.mp3", "first folder a"},
      {"sounds/b.mp3", "current b"},
  };
  EXPECT_EQ(files_under(media), expected);
  EXPECT_EQ(fs::status(media / "bgm/m.mp3").permissions(), fs::perms(0640));
  EXPECT_FALSE(fs::exists(media / "extra"));

  // The next load copies nothing again and keeps a file the user replaced.
  testing::write_file(media / "sounds/a.mp3", "edited");
  load_app_store();
  EXPECT_EQ(read_file(media / "sounds/a.mp3"), "edited");
}

TEST_F(StoreLoad, TakesOverALegacySnapshotOnlyOnce) {
  install_fixture("legacy-only");
  EXPECT_EQ(load_app_store().snapshot, Json::parse(R"({"from":"legacy"})"));
  // Changing the legacy file after the first load reveals which file the second load reads.
  testing::write_file(config() / "Pellow音效/state.json", R"({"from":"changed legacy"})");
  EXPECT_EQ(load_app_store().snapshot, Json::parse(R"({"from":"legacy"})")) << "the current file wins now";
}

TEST_F(StoreLoad, AStateFileThatIsAFolderIsAFailureOfItsOwn) {
  // Reading a folder as a file gives EISDIR, and the load goes on to the backup. The inner folder
  // makes it non-empty, so a plain remove could not clear the path for the new state file.
  fs::create_directories(data_dir() / "state.json" / "inner");
  testing::write_file(data_dir() / "state.backup.json", serialize_store_payload(Json{{"from", "backup"}}));
  EXPECT_EQ(load_app_store().snapshot, Json::parse(R"({"from":"backup"})"));
  ASSERT_FALSE(warnings().empty());
  EXPECT_EQ(warnings()[0], "failed to read store snapshot from " + normalize_path(data_dir() / "state.json") + ": " +
                               support::system_error_text(EISDIR));
  EXPECT_TRUE(fs::is_regular_file(data_dir() / "state.json"));
}

TEST_F(StoreLoad, ReportsTheBuiltInRootsFoundAroundTheResourceFolder) {
  const fs::path resources = root() / "resources";
  fs::create_directories(resources / "ui/localsoundslib/music");
  // The name exists in two places: the plain file here must be passed over and the folder under ui
  // answered.
  testing::write_file(resources / "localsoundslib/music", "a file is no clip folder");
  testing::write_file(resources / "ui/icons", "an icon root may be a file");
  ::setenv("PELLOW_RESOURCE_DIR", resources.c_str(), 1);
  const fs::path previous = fs::current_path();
  fs::current_path(root());
  const auto response = load_app_store();
  // The working folder and the environment variable belong to the whole process, so both are put
  // back before the checks and later tests do not inherit them.
  fs::current_path(previous);
  ::unsetenv("PELLOW_RESOURCE_DIR");
  EXPECT_EQ(response.builtin_music_root, normalize_path(resources / "ui/localsoundslib/music"));
  EXPECT_EQ(response.builtin_icons_root, normalize_path(resources / "ui/icons"));
}

}  // namespace
}  // namespace pellow::store
