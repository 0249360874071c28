/*
 * Saves, loads and resets the app state in real folders and inspects what is left on disk. A save
 * writes state.json and keeps the previous content as state.backup.json, while a reset clears both
 * and leaves empty media subfolders. Most checks read the files directly, and load_app_store() is
 * called where the answer after a save or reset matters. The last suite runs load, save, reset and
 * a media save against a data folder that cannot be created and expects the same system error from
 * each.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "store/app_store.hpp"
#include "store/media_store.hpp"
#include "store/store_envelope.hpp"
#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "store_test_env.hpp"
#include "support/system_error_text.hpp"

namespace pellow::store {
namespace {
namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

using StoreSave = testing::StoreTest;

// With no earlier state there is nothing to keep, so a backup must not appear.
TEST_F(StoreSave, FirstSaveWritesTheStateFileOnly) {
  save_app_store(Json{{"n", 1}});
  EXPECT_EQ(read_file(data_dir() / "state.json"), serialize_store_payload(Json{{"n", 1}}));
  EXPECT_FALSE(fs::exists(data_dir() / "state.backup.json"));
  EXPECT_FALSE(fs::exists(data_dir() / "state.json.tmp"));
}

TEST_F(StoreSave, EachSaveKeepsThePreviousStateAsTheBackup) {
  save_app_store(Json{{"n", 1}});
  save_app_store(Json{{"n", 2}});
  EXPECT_EQ(read_store_snapshot(read_file(data_dir() / "state.json")), (Json{{"n", 2}}));
  EXPECT_EQ(read_store_snapshot(read_file(data_dir() / "state.backup.json")), (Json{{"n", 1}}));
  // The backup is one generation deep: after this save state.json holds 3, the backup holds 2, and
  // 1 is gone.
  save_app_store(Json{{"n", 3}});
  EXPECT_EQ(read_store_snapshot(read_file(data_dir() / "state.json")), (Json{{"n", 3}}));
  EXPECT_EQ(read_store_snapshot(read_file(data_dir() / "state.backup.json")), (Json{{"n", 2}}));
  // Scanning the whole folder catches a leftover .tmp file whatever its stem is.
  for (const auto& entry : fs::directory_iterator(data_dir())) {
    EXPECT_EQ(entry.path().extension() == ".tmp", false) << entry.path();
  }
}

TEST_F(StoreSave, KeysComeBackInByteOrder) {
  save_app_store(Json::parse(R"({"b":1,"a":{"z":1,"y":2}})"));
  const std::string text = read_file(data_dir() / "state.json");
  // The quotes belong to the search text, so a letter inside a longer key cannot match by
  // accident. The second check covers the nested object, which must be ordered too.
  EXPECT_LT(text.find("\"a\""), text.find("\"b\""));
  EXPECT_LT(text.find("\"y\""), text.find("\"z\""));
  EXPECT_EQ(load_app_store().snapshot.dump(), R"({"a":{"y":2,"z":1},"b":1})");
}

TEST_F(StoreSave, ALeftoverTemporaryFileIsNeverWrittenThrough) {
  // A temporary name that happens to be a second name of the state file must
  // be replaced, not truncated and written into.
  save_app_store(Json{{"n", 1}});
  // Both temporary names now lead to the inode of state.json. Truncating either of them would
  // destroy the first state before it had become the backup.
  fs::create_hard_link(data_dir() / "state.json", data_dir() / "state.backup.json.tmp");
  fs::create_hard_link(data_dir() / "state.json", data_dir() / "state.json.tmp");
  // Taken before the second save, because the backup must match the old file byte for byte and not
  // just hold an equal snapshot.
  const std::string before = read_file(data_dir() / "state.json");
  save_app_store(Json{{"n", 2}});
  EXPECT_EQ(read_file(data_dir() / "state.backup.json"), before);
  EXPECT_EQ(read_store_snapshot(read_file(data_dir() / "state.json")), (Json{{"n", 2}}));
}

TEST_F(StoreSave, ReplacingAStateFolderFailsAndKeepsTheBackup) {
  save_app_store(Json{{"n", 1}});
  save_app_store(Json{{"n", 2}});
  fs::remove(data_dir() / "state.json");
  // A file cannot be renamed over a folder, and the inner folder also keeps a plain remove from
  // clearing the way. The save of 3 therefore has to fail at the replacing step.
  fs::create_directories(data_dir() / "state.json" / "inner");
  EXPECT_THROW(save_app_store(Json{{"n", 3}}), StoreError);
  // The backup still holds 1 from the second save, so the failed save has neither dropped nor
  // overwritten it.
  EXPECT_EQ(read_store_snapshot(read_file(data_dir() / "state.backup.json")), (Json{{"n", 1}}));
  EXPECT_TRUE(fs::is_directory(data_dir() / "state.json" / "inner"));
  EXPECT_FALSE(fs::exists(data_dir() / "state.json.tmp"));
}

using StoreReset = testing::StoreTest;

TEST_F(StoreReset, EmptiesTheDataFolderAndRecreatesTheMediaFolders) {
  save_app_store(Json{{"n", 1}});
  save_app_store(Json{{"n", 2}});
  const std::string content = "x";
  save_media_bytes("sound", "a.mp3", reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  reset_app_store();
  EXPECT_FALSE(fs::exists(data_dir() / "state.json"));
  EXPECT_FALSE(fs::exists(data_dir() / "state.backup.json"));
  // The loop covers the sounds folder, which held a.mp3 before the reset, so it shows that folders
  // are emptied as well as recreated.
  for (const char* sub : kMediaSubfolderNames) {
    EXPECT_TRUE(fs::is_directory(data_dir() / "media" / sub));
    EXPECT_TRUE(fs::is_empty(data_dir() / "media" / sub));
  }
  EXPECT_TRUE(load_app_store().snapshot.is_null());
}

TEST_F(StoreReset, CreatesTheFoldersWhenThereWereNone) {
  EXPECT_NO_THROW(reset_app_store());
  EXPECT_TRUE(fs::is_directory(data_dir() / "media" / "misc"));
}

TEST_F(StoreReset, DoesNotBringALegacyLibraryBack) {
  install_fixture("legacy-only");
  install_fixture("legacy-media");
  // Loading before the reset proves that the legacy library is picked up at all. Otherwise the
  // null snapshot below could come from a fixture that was never found.
  EXPECT_EQ(load_app_store().snapshot, Json::parse(R"({"from":"legacy"})"));
  reset_app_store();
  const auto after = load_app_store();
  EXPECT_TRUE(after.snapshot.is_null());
  for (const char* sub : kMediaSubfolderNames) EXPECT_TRUE(fs::is_empty(data_dir() / "media" / sub)) << sub;
  EXPECT_TRUE(fs::exists(config() / "Pellow音效/state.json")) << "earlier folders are never touched";
  EXPECT_TRUE(fs::exists(config() / "pellow desk/media/sounds/a.mp3"));

  // The library the user builds after the reset is kept as usual.
  save_app_store(Json{{"fresh", true}});
  EXPECT_EQ(load_app_store().snapshot, (Json{{"fresh", true}}));
}

// Tests run as root, so permission bits prove nothing: a regular file where a
// folder of the path should be makes the data folder impossible to create.
struct UnwritableCase {
  const char* operation;
  // The call is wrapped in a function because it must run inside the test body, after use_config
  // has pointed the store at the blocked path.
  std::function<void()> run;
};

inline void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.operation; }

class StoreUnwritableFolder : public testing::StoreTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(StoreUnwritableFolder, AnswersTheSystemTextAndWritesNothing) {
  write_file(root() / "blocker", "a file where a folder should be");
  use_config(root() / "blocker" / "config");
  try {
    GetParam().run();
    FAIL() << GetParam().operation << " reported success";
  } catch (const StoreError& e) {
    EXPECT_EQ(std::string(e.what()), support::system_error_text(ENOTDIR));
  }
  // The blocker must not have been removed or replaced to make room for the folder.
  EXPECT_EQ(read_file(root() / "blocker"), "a file where a folder should be");
}

// The lambda at the end names each test after its operation, as in .../save. GoogleTest requires
// these names to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Operations, StoreUnwritableFolder,
                         ::testing::Values(UnwritableCase{"load", [] { load_app_store(); }},
                                           UnwritableCase{"save",
                                                          [] {
                                                            save_app_store(Json{{"n", 1}});
                                                          }},
                                           UnwritableCase{"reset", [] { reset_app_store(); }},
                                           UnwritableCase{"media",
                                                          [] { save_media_bytes("sound", "a.mp3", nullptr, 0); }}),
                         [](const auto& info) { return std::string(info.param.operation); });

}  // namespace
}  // namespace pellow::store
