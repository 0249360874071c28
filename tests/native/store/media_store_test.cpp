/*
 * Stores media bytes under the test's data folder and checks the names, paths and contents that
 * result. Most tests go through save_text, which passes a fixed millisecond clock so that stored
 * names can be spelled out exactly. The returned media_path is compared as a path relative to the
 * media folder, while file_path is read back from disk to prove that the bytes arrived. Two tables
 * feed the parameterised suites, one of kinds and one of over-long names. The last tests put a
 * plain file where a folder is needed and expect a StoreError.
 */
#include "store/media_store.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/store_error.hpp"
#include "store/store_paths.hpp"
#include "store_test_env.hpp"
#include "support/system_error_text.hpp"
#include "support/utf8_text.hpp"

namespace pellow::store {
namespace {
namespace fs = std::filesystem;
using testing::read_file;
using testing::StoreTest;

// With this stamp a.mp3 is stored as 1700000000123-a.mp3, and a second a.mp3 in the same folder as
// 1700000000124-a.mp3.
constexpr std::uint64_t kClock = 1700000000123;

SaveMediaAssetResponse save_text(std::string_view kind, std::string_view name, const std::string& content,
                                 std::uint64_t ms = kClock) {
  return save_media_bytes_at(kind, name, reinterpret_cast<const std::uint8_t*>(content.data()), content.size(), ms);
}

struct KindCase {
  const char* kind;
  const char* subfolder;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be shown as
// the raw bytes of two pointers.
inline void PrintTo(const KindCase& c, std::ostream* os) { *os << '"' << c.kind << '"'; }

class StoreMediaKind : public StoreTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(StoreMediaKind, StoresIntoTheKindsSubfolder) {
  const auto saved = save_text(GetParam().kind, "intro.mp3", "ID3");
  const std::string expected_path = std::string(GetParam().subfolder) + "/1700000000123-intro.mp3";
  EXPECT_EQ(saved.media_path, expected_path);
  EXPECT_EQ(saved.file_path, normalize_path(data_dir() / "media" / GetParam().subfolder / "1700000000123-intro.mp3"));
  EXPECT_EQ(read_file(saved.file_path), "ID3");
  EXPECT_EQ(media_subfolder_for_kind(GetParam().kind), GetParam().subfolder);
}

// Kinds match exactly: "Sound", "sounds" and " sound" all land in misc, so there is no case
// folding, plural form or trimming. An empty kind is accepted and goes there too.
INSTANTIATE_TEST_SUITE_P(Table, StoreMediaKind,
                         ::testing::Values(KindCase{"sound", "sounds"}, KindCase{"bgm", "bgm"},
                                           KindCase{"recording", "recordings"}, KindCase{"Sound", "misc"},
                                           KindCase{"sounds", "misc"}, KindCase{"cloud", "misc"}, KindCase{"", "misc"},
                                           KindCase{" sound", "misc"}));

using StoreMedia = StoreTest;

TEST_F(StoreMedia, StoresTheSanitisedNameBehindTheMilliseconds) {
  // The outer spaces and the leading dots are dropped, while ':' and '?' each become an
  // underscore, which gives my_clip_.mp3.
  const auto saved = save_text("sound", "  ..my:clip?.mp3 ", "x");
  EXPECT_EQ(saved.media_path, "sounds/1700000000123-my_clip_.mp3");
  // Nothing is left of "..." once the dots are gone, so the fallback name asset.bin is used.
  const auto fallback = save_text("bgm", "...", "y");
  EXPECT_EQ(fallback.media_path, "bgm/1700000000123-asset.bin");
  // Both kinds of slash become underscores, so a name cannot choose a folder of its own.
  const auto separators = save_text("misc", "a/b\\c.mp3", "z");
  EXPECT_EQ(separators.media_path, "misc/1700000000123-a_b_c.mp3");
  EXPECT_TRUE(fs::is_regular_file(data_dir() / "media/misc/1700000000123-a_b_c.mp3"));
}

TEST_F(StoreMedia, TwoSavesOfOneNameInOneMillisecondBothSurvive) {
  const auto first = save_text("sound", "same.mp3", "first");
  // The clock is the same for both saves, so the second finds 123 taken and moves on to 124. The
  // number in a stored name can therefore be later than the clock.
  const auto second = save_text("sound", "same.mp3", "second");
  EXPECT_EQ(first.media_path, "sounds/1700000000123-same.mp3");
  EXPECT_EQ(second.media_path, "sounds/1700000000124-same.mp3");
  EXPECT_EQ(read_file(first.file_path), "first");
  EXPECT_EQ(read_file(second.file_path), "second");
}

TEST_F(StoreMedia, NeverReplacesAFileAlreadyThere) {
  // This file was put there without a save, so the collision has to be noticed on disk and not
  // from a memory of earlier saves.
  testing::write_file(data_dir() / "media/sounds/1700000000123-a.mp3", "migrated earlier");
  const auto saved = save_text("sound", "a.mp3", "new");
  EXPECT_EQ(saved.media_path, "sounds/1700000000124-a.mp3");
  EXPECT_EQ(read_file(data_dir() / "media/sounds/1700000000123-a.mp3"), "migrated earlier");
}

TEST_F(StoreMedia, SavesInQuickSuccessionAllSurviveWithTheRealClock) {
  std::set<std::string> paths;
  for (int i = 0; i < 30; ++i) {
    const std::string content = "take " + std::to_string(i);
    const auto saved = save_media_bytes("recording", "take.webm", reinterpret_cast<const std::uint8_t*>(content.data()),
                                        content.size());
    // insert() answers false in .second for a path already in the set, so a reused name fails here
    // even if its content reads back correctly.
    EXPECT_TRUE(paths.insert(saved.file_path).second) << saved.file_path;
    EXPECT_EQ(read_file(saved.file_path), content);
  }
  EXPECT_EQ(testing::files_under(data_dir() / "media/recordings").size(), 30u);
}

TEST_F(StoreMedia, WritesAnEmptyFileForNoBytes) {
  // A null pointer is valid input as long as the size is 0.
  const auto saved = save_media_bytes_at("sound", "empty.wav", nullptr, 0, kClock);
  EXPECT_EQ(fs::file_size(saved.file_path), 0u);
}

TEST_F(StoreMedia, LeavesNoStagingFilesBehind) {
  save_text("sound", "a.mp3", "x");
  save_text("sound", "a.mp3", "y");
  for (const auto& [name, content] : testing::files_under(data_dir() / "media")) {
    // The stamps ending in 123 and 124 share these ten digits, so a file without them is neither
    // of the two saves.
    EXPECT_NE(name.find("1700000000"), std::string::npos) << "stray file " << name;
  }
}

std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

struct LongNameCase {
  std::string name;
  std::string expected_end;
};

inline void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.name.size() << " bytes"; }

class StoreMediaLongName : public StoreTest, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(StoreMediaLongName, IsShortenedToWhatTheFileSystemTakes) {
  const auto saved = save_text("sound", GetParam().name, "long");
  const std::string stored = fs::path(saved.file_path).filename().string();
  EXPECT_LE(stored.size(), 255u);
  // The lower bound keeps the name from being cut more than needed. With .flac, the stamp and
  // hyphen take 14 bytes and the extension 5, leaving 236 of 255; 78 three-byte characters fill
  // 234 of them, giving 253.
  EXPECT_GE(stored.size(), 252u);
  EXPECT_EQ(stored.rfind("1700000000123-", 0), 0u);
  // A cut in the middle of a multi-byte character would leave invalid UTF-8.
  EXPECT_TRUE(support::is_valid_utf8(stored));
  EXPECT_EQ(stored.substr(stored.size() - GetParam().expected_end.size()), GetParam().expected_end);
  EXPECT_EQ(read_file(saved.file_path), "long");
  EXPECT_EQ(saved.media_path, "sounds/" + stored);
}

// The names are 604, 605 and 400 bytes long before the stamp is added. The last has no extension,
// so there only the plain end of the name can be checked.
INSTANTIATE_TEST_SUITE_P(Table, StoreMediaLongName,
                         ::testing::Values(LongNameCase{repeat("\xc3\xa9", 300) + ".mp3", ".mp3"},
                                           LongNameCase{repeat("\xe9\x9f\xb3", 200) + ".flac", ".flac"},
                                           LongNameCase{repeat("a", 400), "a"}));

TEST_F(StoreMedia, AnswersTheSystemTextWhenTheFolderCannotBeMade) {
  testing::write_file(root() / "blocker", "a file where a folder should be");
  use_config(root() / "blocker" / "config");
  try {
    save_text("sound", "a.mp3", "x");
    // FAIL() records the failure and leaves the test; without it a save that throws nothing would
    // pass unnoticed.
    FAIL() << "saved into an unwritable folder";
  } catch (const StoreError& e) {
    EXPECT_EQ(std::string(e.what()), support::system_error_text(ENOTDIR));
  }
}

TEST_F(StoreMedia, AnswersTheSystemTextWhenTheSubfolderIsAFile) {
  // The folders must exist first, so that bgm can be removed and a plain file put in its place.
  ASSERT_EQ(ensure_store_dirs(), std::nullopt);
  fs::remove(data_dir() / "media/bgm");
  testing::write_file(data_dir() / "media/bgm", "not a folder");
  EXPECT_THROW(save_text("bgm", "a.mp3", "x"), StoreError);
  EXPECT_EQ(read_file(data_dir() / "media/bgm"), "not a folder");
}

}  // namespace
}  // namespace pellow::store
