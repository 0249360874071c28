/*
 * Drives the store through its command table, with a command name and JSON argument text, and
 * checks both the answer and the files left behind. The fixture registers the commands in a table
 * of its own for each test, and call() looks one up, compares its thread and runs it. A successful
 * Answer carries JSON text in value_json, and a failed one carries a message in error. The tests
 * cover round trips, argument errors, media saves and imports, and state files that cannot be
 * read.
 */
#include "store/store_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "bridge/dispatcher.hpp"
#include "store/store_envelope.hpp"
#include "store_test_env.hpp"

namespace pellow {
namespace {
namespace fs = std::filesystem;

class StoreCommands : public store::testing::StoreTest {
 protected:
  // GoogleTest calls only this override, so the base SetUp has to be called by hand, and the test
  // environment is ready before any command runs.
  void SetUp() override {
    StoreTest::SetUp();
    register_store_commands(table_);
  }
  // A command that fails comes back as an Answer with ok false and not as an exception, so tests
  // check ok before they parse value_json.
  Answer call(const std::string& name, const std::string& args) {
    const auto* entry = table_.find(name);
    EXPECT_NE(entry, nullptr) << name;
    // A copy of a whole file runs on a worker; every other store command is quick.
    EXPECT_EQ(entry->thread, name == "import_media_file" ? CommandThread::Task : CommandThread::Main) << name;
    return run_command(*entry, name, args);
  }
  CommandTable table_;
};

TEST_F(StoreCommands, RegistersTheStoreCommands) {
  for (const char* name :
       {"load_app_store", "save_app_store", "reset_app_store", "save_media_asset", "import_media_file"})
    EXPECT_NE(table_.find(name), nullptr) << name;
}

TEST_F(StoreCommands, SaveThenLoadAnswersTheSnapshotAndTheFolders) {
  const Answer saved = call("save_app_store", R"({"request":{"snapshot":{"b":[1,2],"a":"音"}}})");
  ASSERT_TRUE(saved.ok) << saved.error;
  // Saving has no result, but the answer is still JSON text: the word null, not an empty string.
  EXPECT_EQ(saved.value_json, "null");
  const Answer loaded = call("load_app_store", "{}");
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const Json value = Json::parse(loaded.value_json);
  // Both sides are compared as parsed values, so the order in which the keys were sent or stored
  // plays no part here.
  EXPECT_EQ(value["snapshot"], Json::parse(R"({"a":"音","b":[1,2]})"));
  EXPECT_EQ(value["appDataDir"], data_dir().string());
  EXPECT_EQ(value["mediaRoot"], (data_dir() / "media").string());
  EXPECT_TRUE(value["builtinMusicRoot"].is_string());
  EXPECT_TRUE(value["builtinIconsRoot"].is_string());
  // The answer has exactly the five keys checked above, so a field added to it must be added here
  // as well.
  EXPECT_EQ(value.size(), 5u);
}

TEST_F(StoreCommands, SnapshotNumberArraysStayNumberArrays) {
  // Long arrays of small numbers travel as byte values inside the bridge.
  std::string numbers;
  for (int i = 0; i < 100; ++i) numbers += (i ? "," : "") + std::to_string(i);
  // The request is an array here, which is read by position: its single element is the snapshot,
  // so the stored value is the object with peaks and not a list around it.
  ASSERT_TRUE(call("save_app_store", R"({"request":[{"peaks":[)" + numbers + "]}]}").ok);
  const std::string text = store::testing::read_file(data_dir() / "state.json");
  // The file must hold plain JSON numbers again, whatever form they had on the way.
  EXPECT_EQ(store::read_store_snapshot(text), Json::parse(R"({"peaks":[)" + numbers + "]}"));
  EXPECT_EQ(Json::parse(call("load_app_store", "{}").value_json)["snapshot"]["peaks"].size(), 100u);
}

TEST_F(StoreCommands, ANullSnapshotIsStored) {
  ASSERT_TRUE(call("save_app_store", R"({"request":{"snapshot":null}})").ok);
  EXPECT_TRUE(Json::parse(call("load_app_store", "{}").value_json)["snapshot"].is_null());
  // A load answers null without a state file too, so only the file itself shows that the null was
  // really stored.
  EXPECT_TRUE(fs::exists(data_dir() / "state.json"));
}

struct ArgumentCase {
  const char* command;
  const char* args;
  const char* error;
};

inline void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.command << " " << c.args; }

class StoreCommandArguments : public StoreCommands, public ::testing::WithParamInterface<ArgumentCase> {};

// The arguments have to be read completely before the store touches the disk, because even an
// empty data folder counts as a failure here.
TEST_P(StoreCommandArguments, AnswerTheArgumentErrorAndWriteNothing) {
  const Answer answer = call(GetParam().command, GetParam().args);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, GetParam().error);
  EXPECT_FALSE(fs::exists(data_dir())) << "nothing may be created for an unreadable request";
}

// Messages are compared whole, so a change of wording breaks these cases. An array request is
// checked for its length: [] is too short for the one field and [1,2] too long, and each has its
// own text. In the bytes case 1 is accepted and 256 is the first integer above the range of a
// byte.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreCommandArguments,
    ::testing::Values(
        ArgumentCase{"save_app_store", "{}",
                     "invalid args `request` for command `save_app_store`: command save_app_store missing required "
                     "key request"},
        ArgumentCase{"save_app_store", R"({"request":{}})",
                     "invalid args `request` for command `save_app_store`: missing field `snapshot`"},
        ArgumentCase{"save_app_store", R"({"request":[]})",
                     "invalid args `request` for command `save_app_store`: invalid length 0, expected struct "
                     "SaveAppStoreRequest with 1 element"},
        ArgumentCase{"save_app_store", R"({"request":[1,2]})",
                     "invalid args `request` for command `save_app_store`: invalid length 2, expected fewer elements "
                     "in array"},
        ArgumentCase{"save_media_asset", R"({"request":{"kind":"sound","filename":"a.mp3"}})",
                     "invalid args `request` for command `save_media_asset`: missing field `bytes`"},
        ArgumentCase{"save_media_asset", R"({"request":["sound","a.mp3"]})",
                     "invalid args `request` for command `save_media_asset`: invalid length 2, expected struct "
                     "SaveMediaAssetRequest with 3 elements"},
        ArgumentCase{"save_media_asset", R"({"request":{"kind":"sound","filename":"a.mp3","bytes":[1,256]}})",
                     "invalid args `request` for command `save_media_asset`: invalid value: integer `256`, expected "
                     "u8"},
        ArgumentCase{"save_media_asset", R"({"request":{"kind":1,"filename":"a.mp3","bytes":[]}})",
                     "invalid args `request` for command `save_media_asset`: invalid type: integer `1`, expected a "
                     "string"},
        ArgumentCase{"save_media_asset", R"({"request":"a.mp3"})",
                     "invalid args `request` for command `save_media_asset`: invalid type: string \"a.mp3\", "
                     "expected struct SaveMediaAssetRequest"}));

TEST_F(StoreCommands, SaveMediaAssetIgnoresUnknownKeysAndTakesTheArrayForm) {
  // The bytes 73, 68 and 51 are the ASCII codes of "ID3", which is what the file must contain. The
  // extra key note must not cause an error.
  const Answer object_form =
      call("save_media_asset", R"({"request":{"kind":"sound","filename":"a.mp3","bytes":[73,68,51],"note":"x"}})");
  ASSERT_TRUE(object_form.ok) << object_form.error;
  const Json saved = Json::parse(object_form.value_json);
  const std::string media_path = saved["mediaPath"];
  // This command uses the real clock, so only the folder in front and the six characters "-a.mp3"
  // at the end can be known.
  EXPECT_EQ(media_path.rfind("sounds/", 0), 0u);
  EXPECT_EQ(media_path.substr(media_path.size() - 6), "-a.mp3");
  EXPECT_EQ(store::testing::read_file(saved["filePath"].get<std::string>()), "ID3");

  std::string bytes;
  // The values run from 0 to 255 and start over, so zero bytes and bytes above 127 are covered;
  // the last one is 999 % 256 = 231.
  for (int i = 0; i < 1000; ++i) bytes += (i ? "," : "") + std::to_string(i % 256);
  const Answer array_form = call("save_media_asset", R"({"request":["recording","take.webm",[)" + bytes + "]]}");
  ASSERT_TRUE(array_form.ok) << array_form.error;
  const std::string content =
      store::testing::read_file(Json::parse(array_form.value_json)["filePath"].get<std::string>());
  ASSERT_EQ(content.size(), 1000u);
  // The cast matters where char is signed: a stored 200 would otherwise be compared as -56.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(static_cast<unsigned char>(content[i]), i % 256) << i;
}

TEST_F(StoreCommands, ImportMediaFileCopiesADroppedFileIntoTheKindsFolder) {
  std::string content;
  // The pattern repeats every 251 bytes, which does not divide the usual block sizes. A lost or
  // doubled block of 65536 bytes would shift it by 25 and show up in the comparison.
  for (int i = 0; i < 700000; ++i) content += static_cast<char>(i * 7 % 251);
  const fs::path dropped = root() / "drops" / "夜曲 live.mp3";
  fs::create_directories(dropped.parent_path());
  store::testing::write_file(dropped, content);
  // dump() adds the quotes and escapes the path, so it stays valid JSON whatever characters the
  // test folder has in its name.
  const Answer answer =
      call("import_media_file", R"({"request":{"kind":"bgm","path":)" + Json(dropped.string()).dump() + "}}");
  ASSERT_TRUE(answer.ok) << answer.error;
  const Json saved = Json::parse(answer.value_json);
  const std::string media_path = saved["mediaPath"];
  EXPECT_EQ(media_path.rfind("bgm/", 0), 0u);
  // The length is taken from a std::string because it counts bytes, and each of the two Chinese
  // characters takes three in UTF-8.
  EXPECT_EQ(media_path.substr(media_path.size() - std::string("-夜曲 live.mp3").size()), "-夜曲 live.mp3");
  EXPECT_EQ(store::testing::read_file(saved["filePath"].get<std::string>()), content);
  EXPECT_EQ(store::testing::read_file(dropped), content) << "the dropped file stays as it was";
}

TEST_F(StoreCommands, ImportMediaFileRefusesWhatIsNotARegularFileAndLeavesNothing) {
  fs::create_directories(root() / "folder.mp3");
  const fs::path fifo = root() / "pipe.mp3";
  // Opening a pipe for reading normally waits until somebody writes to it. The import must refuse
  // it without waiting, or this test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The first three paths are absolute and fail because of what is found there. The last two are
  // refused for their form, and an empty path counts as not absolute.
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {(root() / "missing.mp3").string(), "No such file or directory"},
      {(root() / "folder.mp3").string(), "Is a directory"},
      {fifo.string(), "Invalid argument"},
      {"relative/a.mp3", "media file path must be absolute"},
      {"", "media file path must be absolute"},
  };
  for (const auto& c : cases) {
    const Answer answer =
        call("import_media_file", R"({"request":{"kind":"sound","path":)" + Json(c.path).dump() + "}}");
    EXPECT_FALSE(answer.ok) << c.path;
    EXPECT_EQ(answer.error, c.error) << c.path;
  }
  // A refused import must leave neither a stored file nor a partly written one.
  EXPECT_TRUE(store::testing::files_under(data_dir() / "media").empty());
}

TEST_F(StoreCommands, FailuresAreAnsweredAsErrorTexts) {
  // There is no backup beside the broken file, so the load has nothing to fall back on and must
  // report the error.
  store::testing::write_file(data_dir() / "state.json", "{broken");
  const Answer loaded = call("load_app_store", "{}");
  EXPECT_FALSE(loaded.ok);
  // Only the start is compared, up to the file path, because the parser's own message follows it.
  EXPECT_EQ(loaded.error.rfind("读取本地配置失败，请检查数据文件是否损坏。" + data_dir().string() + "/state.json: ", 0),
            0u)
      << loaded.error;

  store::testing::write_file(root() / "blocker", "x");
  // The config folder is now itself a regular file, so no data folder can be made below it.
  use_config(root() / "blocker");
  for (const char* name : {"load_app_store", "reset_app_store"}) {
    const Answer answer = call(name, "{}");
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_EQ(answer.error, "Not a directory") << name;
  }
  const Answer saved = call("save_app_store", R"({"request":{"snapshot":1}})");
  EXPECT_EQ(saved.error, "Not a directory");
}

// A state file too deep to answer is set aside like an unreadable one: the
// load answers instead of crashing, and the next start finds no such file.
TEST_F(StoreCommands, AStateFileTooDeepToAnswerIsSetAside) {
  // The brackets are balanced and the text is valid JSON, so its depth is the only reason to
  // reject it.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const bool with_backup : {true, false}) {
    SCOPED_TRACE(with_backup ? "with backup" : "alone");
    // Both rounds share one data folder. Without this the file set aside in the first round would
    // be counted again in the second.
    fs::remove_all(data_dir());
    fs::create_directories(data_dir());
    store::testing::write_file(data_dir() / "state.json", deep);
    if (with_backup)
      store::testing::write_file(data_dir() / "state.backup.json", store::serialize_store_payload(Json{{"kept", 1}}));

    const Answer first = call("load_app_store", "{}");
    // A backup turns the failure into a normal answer with the older snapshot. Without one the
    // first load has to report the error, even though the file is set aside in both rounds.
    if (with_backup) {
      ASSERT_TRUE(first.ok) << first.error;
      EXPECT_EQ(Json::parse(first.value_json)["snapshot"], (Json{{"kept", 1}}));
    } else {
      ASSERT_FALSE(first.ok);
      EXPECT_NE(first.error.find("state.json: JSON nesting is deeper than 512 levels"), std::string::npos)
          << first.error;
    }
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(data_dir())) {
      if (entry.path().filename().string().rfind("state.unreadable-", 0) == 0) {
        // The file is kept whole under its new name, so its content can still be recovered by
        // hand.
        EXPECT_EQ(store::testing::read_file(entry.path()), deep);
        ++aside;
      }
    }
    EXPECT_EQ(aside, 1);
    // The second load no longer meets the deep file, so it succeeds in both rounds: with the
    // backup's snapshot, or with null when there was none.
    const Answer again = call("load_app_store", "{}");
    ASSERT_TRUE(again.ok) << again.error;
    const Json expected = with_backup ? Json{{"kept", 1}} : Json(nullptr);
    EXPECT_EQ(Json::parse(again.value_json)["snapshot"], expected);
  }
}

TEST_F(StoreCommands, ResetAnswersNull) {
  // A snapshot other than null is stored first, so the null read after the reset shows that it was
  // removed.
  ASSERT_TRUE(call("save_app_store", R"({"request":{"snapshot":1}})").ok);
  const Answer reset = call("reset_app_store", "{}");
  ASSERT_TRUE(reset.ok) << reset.error;
  EXPECT_EQ(reset.value_json, "null");
  EXPECT_TRUE(Json::parse(call("load_app_store", "{}").value_json)["snapshot"].is_null());
}

}  // namespace
}  // namespace pellow
