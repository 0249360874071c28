/*
 * Calls the choose_media_files command through the dispatcher with a fake chooser in place of a
 * real dialog. A test sets what the fake will answer, sends JSON arguments, and checks the JSON
 * answer and often also the request that reached the fake. Real files are created only for the
 * folder cases, where the command searches the chosen folder itself. The parsing of the accept
 * text is also tested on its own.
 */
#include "store/media_pick.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "bridge/dispatcher.hpp"
#include "store/store_commands.hpp"
#include "store_test_env.hpp"

namespace pellow {
namespace {
namespace fs = std::filesystem;

// Answers what the test set up and remembers what it was asked for.
class FakeFilePicker : public FilePicker {
 public:
  // The two failures throw different exception types, which separates a chooser that never opened
  // from one that failed later.
  enum class Outcome { Chosen, StartFails, Fails };
  Outcome outcome = Outcome::Chosen;
  std::vector<std::string> chosen;  // empty: cancelled
  std::string failure;
  FilePickRequest asked;
  int calls = 0;

  std::vector<std::string> choose(const FilePickRequest& request) override {
    // Recorded before any throw, so calls and asked are filled in for a failing choice as well.
    ++calls;
    asked = request;
    if (outcome == Outcome::StartFails) throw FolderPickerStartError(failure);
    if (outcome == Outcome::Fails) throw FolderPickerError(failure);
    return chosen;
  }
};

void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

TEST(MediaPickAccept, SplitsTypesFromExtensionsInAnyCase) {
  // Entries are trimmed and lowered, so " .MP3 " counts as .mp3. The empty entry, the "x" without
  // a dot and the lone dot are dropped.
  const store::AcceptFilter filter = store::parse_accept(" audio/*, .MP3 ,.wav,,x, .");
  EXPECT_EQ(filter.mime_types, (std::vector<std::string>{"audio/*"}));
  EXPECT_EQ(filter.extensions, (std::vector<std::string>{".mp3", ".wav"}));
  // A letter becomes a bracket pair and a digit stays single, so the pattern also matches names
  // ending in .M4a.
  EXPECT_EQ(store::any_case_pattern(".m4a"), "*.[mM]4[aA]");
  EXPECT_TRUE(store::parse_accept("").extensions.empty());
}

class MediaPick : public store::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The command works with this very picker_, so what a test sets on it after SetUp() still
    // takes effect.
    register_media_pick_command(table_, picker_);
  }
  Answer call(const std::string& args) {
    const auto* entry = table_.find("choose_media_files");
    EXPECT_NE(entry, nullptr);
    // GTK runs on the main thread only.
    EXPECT_EQ(entry->thread, CommandThread::Main);
    return run_command(*entry, "choose_media_files", args);
  }
  FakeFilePicker picker_;
  CommandTable table_;
};

TEST_F(MediaPick, ChosenFilesAreAnsweredWithTheirPathsAndTheChooserIsAskedForTheFilter) {
  picker_.chosen = {"/home/ann/音效/晚安.mp3", "/srv/b.WAV"};
  const Answer answer =
      call(R"({"request":{"title":"选择背景音乐文件","accept":"audio/*,.mp3,.wav","multiple":true}})");
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(Json::parse(answer.value_json), Json::parse(R"([
    {"path":"/home/ann/音效/晚安.mp3","name":"晚安.mp3","relativePath":""},
    {"path":"/srv/b.WAV","name":"b.WAV","relativePath":""}])"));
  EXPECT_EQ(picker_.asked.title, "选择背景音乐文件");
  EXPECT_TRUE(picker_.asked.multiple);
  EXPECT_FALSE(picker_.asked.folder);
  EXPECT_EQ(picker_.asked.filter_name, "音频文件");
  EXPECT_EQ(picker_.asked.mime_types, (std::vector<std::string>{"audio/*"}));
  EXPECT_EQ(picker_.asked.name_patterns, (std::vector<std::string>{"*.[mM][pP]3", "*.[wW][aA][vV]"}));
}

TEST_F(MediaPick, ACancelAnswersNull) {
  const Answer answer = call(R"({"request":{"title":"选择音效文件"}})");
  ASSERT_TRUE(answer.ok) << answer.error;
  // An empty choice means cancelled and gives null, unlike a chosen folder without audio, which
  // gives an empty list. A request without "multiple" counts as false.
  EXPECT_EQ(answer.value_json, "null");
  EXPECT_FALSE(picker_.asked.multiple);
}

TEST_F(MediaPick, AChosenFolderGivesItsAudioFilesBelowItsParentInPathOrder) {
  const fs::path mix = root() / "Mix";
  touch(mix / "sub" / "x.mp3");
  touch(mix / "a.FLAC");
  touch(mix / "notes.txt");
  touch(root() / "outside" / "o.mp3");
  // The link leads to a folder with an mp3 in it, so following it would add a third file to the
  // two expected below.
  fs::create_directory_symlink(root() / "outside", mix / "link");
  picker_.chosen = {mix.string()};
  const Answer answer = call(R"({"request":{"title":"选择背景音乐文件夹","accept":".mp3,.flac","folder":true}})");
  ASSERT_TRUE(answer.ok) << answer.error;
  const Json files = Json::parse(answer.value_json);
  ASSERT_EQ(files.size(), 2u) << files.dump();
  // Relative paths begin with the chosen folder's own name. The upper-case .FLAC is found although
  // the request says .flac.
  EXPECT_EQ(files[0]["relativePath"], "Mix/a.FLAC");
  EXPECT_EQ(files[0]["path"], (mix / "a.FLAC").string());
  EXPECT_EQ(files[1]["relativePath"], "Mix/sub/x.mp3");
  EXPECT_EQ(files[1]["name"], "x.mp3");
  EXPECT_TRUE(picker_.asked.folder);
}

TEST_F(MediaPick, AFolderWithoutAudioAnswersAnEmptyList) {
  touch(root() / "empty" / "readme.txt");
  picker_.chosen = {(root() / "empty").string()};
  const Answer answer = call(R"({"request":{"title":"t","accept":".mp3","folder":true}})");
  ASSERT_TRUE(answer.ok) << answer.error;
  EXPECT_EQ(answer.value_json, "[]");
}

TEST_F(MediaPick, APathThatIsNotUtf8IsLeftOut) {
  // The byte 0xFF never occurs in valid UTF-8, so this path cannot be written as JSON text. It is
  // dropped alone and the other choice is still answered.
  picker_.chosen = {"/tmp/bad\xff.mp3", "/tmp/good.mp3"};
  const Answer answer = call(R"({"request":{"title":"t","multiple":true}})");
  ASSERT_TRUE(answer.ok) << answer.error;
  const Json files = Json::parse(answer.value_json);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0]["path"], "/tmp/good.mp3");
}

TEST_F(MediaPick, AChooserThatCannotOpenOrFailsIsAnError) {
  const std::pair<FakeFilePicker::Outcome, std::string> cases[] = {
      {FakeFilePicker::Outcome::StartFails, "failed to open file chooser: no display is available"},
      {FakeFilePicker::Outcome::Fails, "the chosen file is not on a local disk"},
  };
  for (const auto& [outcome, text] : cases) {
    picker_.outcome = outcome;
    // For StartFails the fake throws only the words after the colon, so the prefix in the expected
    // text must be added on the way out. The other failure text is passed on unchanged.
    picker_.failure = outcome == FakeFilePicker::Outcome::StartFails ? "no display is available"
                                                                     : "the chosen file is not on a local disk";
    const Answer answer = call(R"({"request":{"title":"t"}})");
    ASSERT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, text);
  }
}

}  // namespace
}  // namespace pellow
