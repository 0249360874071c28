/*
 * Tests move_unused_media, which takes the program's start time and moves older media files that
 * no stored record names into a separate folder, and collect_media_paths, which gathers the names
 * from a library. The fixture fixes a start time, and old_file dates files an hour before it, so
 * age and reference can be varied apart. A typical test stores a library, places media files, runs
 * the move, and then checks both the returned list and the files on disk.
 */
#include "store/unused_media.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "store/app_store.hpp"
#include "store/media_store.hpp"
#include "store/store_paths.hpp"
#include "store_test_env.hpp"

namespace pellow::store {
namespace {
namespace fs = std::filesystem;
using testing::files_under;
using testing::read_file;
using testing::StoreTest;
using testing::write_file;

class UnusedMedia : public StoreTest {
 protected:
  void SetUp() override {
    // The base must run first: it points XDG_CONFIG_HOME at the temporary folder before any store
    // call. ensure_store_dirs answers something false on success.
    StoreTest::SetUp();
    ASSERT_FALSE(ensure_store_dirs());
  }

  // media and aside take the same relative path because the move keeps subfolders: media/sounds/x
  // ends up as sounds/x in the folder for unused files.
  fs::path media(const std::string& relative) const { return data_dir() / "media" / relative; }
  fs::path aside(const std::string& relative) const { return data_dir() / kUnusedMediaFolderName / relative; }

  // A media file written an hour before the start.
  void old_file(const std::string& relative, const std::string& content = "audio") {
    // The file is written before it is dated, since writing would set its time to now again.
    write_file(media(relative), content);
    fs::last_write_time(media(relative), started - std::chrono::hours(1));
  }

  // A set makes the comparison independent of the order in which files were moved.
  static std::set<std::string> moved_paths(const std::vector<MovedMediaFile>& moved) {
    std::set<std::string> paths;
    for (const auto& file : moved) paths.insert(file.media_path);
    return paths;
  }

  // Taken when the fixture object is built, before SetUp or the test body writes a file.
  const fs::file_time_type started = fs::file_time_type::clock::now();
};

// Where a page keeps a media path: slots, tracks, recordings, cloud
// downloads, the recycle bin, share entries, at any depth.
const char* const kLibrary = R"({
  "soundsByCategory": {"host": [{"name": "a", "mediaPath": "sounds/1-a.mp3"}, {"name": "", "mediaPath": ""}]},
  "bgm": {"playlist": [{"mediaPath": "bgm/2-b.ogg"}]},
  "recorder": {"history": [{"mediaPath": "recordings/3-c.webm"}]},
  "cloud": {"downloads": [{"item": {"mediaPath": "misc\\4-d.mp3"}}]},
  "recycle": [{"id": "r1", "payload": {"mediaPath": "sounds/5-e.wav"}}],
  "share": {"entries": [[{"deep": {"mediaPath": "misc/6-f.flac"}}]]},
  "notes": {"text": "sounds/7-g.mp3"}
})";

TEST_F(UnusedMedia, MovesOnlyOldFilesThatNoStoredRecordRefersTo) {
  // kLibrary names misc\4-d.mp3 with a backslash, yet the file misc/4-d.mp3 must count as referred
  // to. Without the change of separator a file in use would be moved away.
  save_app_store(Json::parse(kLibrary));
  for (const char* kept :
       {"sounds/1-a.mp3", "bgm/2-b.ogg", "recordings/3-c.webm", "misc/4-d.mp3", "sounds/5-e.wav", "misc/6-f.flac"})
    old_file(kept);
  // A path only in a text that is not a media path refers to nothing.
  for (const char* unused :
       {"sounds/7-g.mp3", "bgm/8-h.mp3", "recordings/9-i.webm", "misc/10-j.bin", "sounds/.partial"})
    old_file(unused, std::string("content of ") + unused);
  // Written by this run (after the start): a save whose record is not stored yet.
  write_file(media("sounds/11-new.mp3"), "new");
  // Not media files: a folder and a link.
  fs::create_directories(media("sounds/folder"));
  // The folder is made old as well, so its age cannot be the reason why it stays.
  fs::last_write_time(media("sounds/folder"), started - std::chrono::hours(1));
  // The link's target is itself unused and gets moved, which leaves the link dangling. The check
  // below therefore asks is_symlink, as exists would follow the link and answer false.
  fs::create_symlink(media("bgm/8-h.mp3"), media("sounds/12-link.mp3"));

  const auto moved = move_unused_media(started);

  // The dot file sounds/.partial is in the list: a hidden name gives no exemption.
  EXPECT_EQ(moved_paths(moved), (std::set<std::string>{"sounds/7-g.mp3", "bgm/8-h.mp3", "recordings/9-i.webm",
                                                       "misc/10-j.bin", "sounds/.partial"}));
  for (const auto& file : moved) {
    // symlink_status does not follow links, so even a dangling link left in the old place would
    // fail this check.
    EXPECT_FALSE(fs::exists(fs::symlink_status(media(file.media_path))));
    EXPECT_EQ(file.moved, aside(file.media_path));
    // Each file's content holds its own path, so two files swapped during the move would show up.
    EXPECT_EQ(read_file(file.moved), "content of " + file.media_path) << "moved whole, never deleted";
  }
  for (const char* kept : {"sounds/1-a.mp3", "bgm/2-b.ogg", "recordings/3-c.webm", "misc/4-d.mp3", "sounds/5-e.wav",
                           "misc/6-f.flac", "sounds/11-new.mp3"})
    EXPECT_TRUE(fs::exists(media(kept))) << kept;
  EXPECT_TRUE(fs::is_directory(media("sounds/folder")));
  EXPECT_TRUE(fs::is_symlink(media("sounds/12-link.mp3")));
}

// A replace import that failed halfway saved its files, but the records
// naming them never reached the state file.
TEST_F(UnusedMedia, ClearsTheFilesOfAFailedReplaceImport) {
  save_app_store(Json::parse(R"({"soundsByCategory": {"host": [{"mediaPath": "sounds/1-a.mp3"}]}})"));
  old_file("sounds/1-a.mp3");
  const std::string bytes = "RIFF";
  // The store picks the final file names, so the test takes them from the returned media_path
  // values.
  const auto first =
      save_media_bytes("sound", "imported one.wav", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const auto second =
      save_media_bytes("bgm", "imported two.mp3", reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // The next start of the program.
  const auto next_start = fs::file_time_type::clock::now() + std::chrono::seconds(5);

  // The imported files were written after `started` and would count as new against it. A start
  // five seconds ahead makes them clearly older, as they would be at the next launch.
  const auto moved = move_unused_media(next_start);

  EXPECT_EQ(moved_paths(moved), (std::set<std::string>{first.media_path, second.media_path}));
  EXPECT_EQ(files_under(data_dir() / "media").size(), 1u);
  EXPECT_TRUE(fs::exists(media("sounds/1-a.mp3")));
}

TEST_F(UnusedMedia, KeepsWhatTheBackupStillRefersTo) {
  save_app_store(Json::parse(R"({"bgm": {"playlist": [{"mediaPath": "bgm/1-old.mp3"}]}})"));
  // The second save drops the record, so the current state no longer names the file and just the
  // backup of the first save does.
  save_app_store(Json::parse(R"({"bgm": {"playlist": []}})"));
  old_file("bgm/1-old.mp3");
  EXPECT_TRUE(move_unused_media(started).empty());
  EXPECT_TRUE(fs::exists(media("bgm/1-old.mp3")));
}

struct UnknownLibraryCase {
  const char* label;
  const char* state_file;  // nullptr: no state file
};

inline void PrintTo(const UnknownLibraryCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from StoreTest.
class UnusedMediaUnknownLibrary : public UnusedMedia, public ::testing::WithParamInterface<UnknownLibraryCase> {};

// When what the library refers to cannot be known, nothing is moved.
TEST_P(UnusedMediaUnknownLibrary, MovesNothing) {
  // The file is written directly, because save_app_store could not produce broken or blank text.
  if (GetParam().state_file) write_file(data_dir() / "state.json", GetParam().state_file);
  old_file("sounds/1-a.mp3");
  EXPECT_TRUE(move_unused_media(started).empty());
  EXPECT_TRUE(fs::exists(media("sounds/1-a.mp3")));
  EXPECT_FALSE(fs::exists(data_dir() / kUnusedMediaFolderName));
}

// A null snapshot parses well but still counts as unknown, unlike the library {"soundsByCategory":
// {}} used further down, which is known to hold no records and lets files be moved.
INSTANTIATE_TEST_SUITE_P(Table, UnusedMediaUnknownLibrary,
                         ::testing::Values(UnknownLibraryCase{"no_state_file", nullptr},
                                           UnknownLibraryCase{"corrupt", "{\"soundsByCategory\": ["},
                                           UnknownLibraryCase{"empty", "  \n"},
                                           UnknownLibraryCase{"null_snapshot", "null"}));

TEST_F(UnusedMedia, AFileAnEarlierDataFolderHoldsIsLeftForItsCopy) {
  save_app_store(Json::parse(R"({"soundsByCategory": {}})"));
  // The earlier folder sits beside the current one in the configuration folder and holds the same
  // relative path, sounds/legacy.mp3.
  write_file(config() / "Pellow音效" / "media" / "sounds" / "legacy.mp3", "legacy");
  old_file("sounds/legacy.mp3", "legacy");
  EXPECT_TRUE(move_unused_media(started).empty());
  // After a reset earlier folders are no longer copied in, so the file is unused.
  write_file(data_dir() / kLegacyImportOffMarker, "");
  // File, library and start time are the same as in the call before, so the marker alone makes the
  // difference.
  EXPECT_EQ(moved_paths(move_unused_media(started)), std::set<std::string>{"sounds/legacy.mp3"});
}

TEST_F(UnusedMedia, ANameAlreadySetAsideIsNotReplaced) {
  save_app_store(Json::parse(R"({"soundsByCategory": {}})"));
  write_file(aside("sounds/1-a.mp3"), "first");
  write_file(aside("sounds/1-a (2).mp3"), "second");
  old_file("sounds/1-a.mp3", "third");
  const auto moved = move_unused_media(started);
  ASSERT_EQ(moved.size(), 1u);
  // The plain name and (2) are taken, so (3) is the first free one. The number goes before the
  // extension, which keeps the file type recognisable.
  EXPECT_EQ(moved[0].moved, aside("sounds/1-a (3).mp3"));
  EXPECT_EQ(read_file(aside("sounds/1-a.mp3")), "first");
  EXPECT_EQ(read_file(aside("sounds/1-a (2).mp3")), "second");
  EXPECT_EQ(read_file(aside("sounds/1-a (3).mp3")), "third");
}

TEST(CollectMediaPaths, TakesEveryTextUnderAMediaPathKeyAtAnyDepth) {
  std::set<std::string> paths;
  collect_media_paths(Json::parse(kLibrary), paths);
  // The empty text is collected like any other, misc\4-d.mp3 comes out with a forward slash, and
  // sounds/7-g.mp3 is absent because its key is "text".
  EXPECT_EQ(paths, (std::set<std::string>{"", "sounds/1-a.mp3", "bgm/2-b.ogg", "recordings/3-c.webm", "misc/4-d.mp3",
                                          "sounds/5-e.wav", "misc/6-f.flac"}));
}

}  // namespace
}  // namespace pellow::store
