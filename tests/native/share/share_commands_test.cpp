/*
 * Runs the share commands through a command table and checks what they answer. The fixture
 * registers the commands anew for each test with a fake folder picker, and call() looks one up by
 * name, runs it on JSON text and returns either a JSON value or an error text. One temporary
 * folder receives the exported bundles and another holds the attachment sources. Packages are read
 * back by the Python decrypter, so a mistake in the exporter cannot hide behind a matching one in
 * its own reader. Argument errors and picker outcomes are tables that feed one test body each.
 */
#include "share/share_commands.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <optional>

#include "bridge/dispatcher.hpp"
#include "fake_folder_picker.hpp"
#include "share_test_support.hpp"

namespace pellow {
namespace {
namespace fs = std::filesystem;
using share::testing::FakeFolderPicker;
using Outcome = FakeFolderPicker::Outcome;

class ShareCommands : public ::testing::Test {
 protected:
  // The commands keep working with this same picker_, so a test may set its outcome after
  // registration, as long as it does so before the call.
  void SetUp() override { register_share_commands(table_, share::testing::kPassphrase, picker_); }
  Answer call(const std::string& name, const std::string& args) {
    const auto* entry = table_.find(name);
    EXPECT_NE(entry, nullptr) << name;
    // The thread is part of the registration and is checked on each call; run_command itself runs
    // the command at once and hands back its answer.
    EXPECT_EQ(entry->thread, CommandThread::Main);
    return run_command(*entry, name, args);
  }
  std::string dir() const { return out_.path().string(); }

  CommandTable table_;
  FakeFolderPicker picker_;
  share::testing::TempDir out_;
  share::testing::TempDir sources_;
};

// In the object form fields are matched by name. The attachment carries an unknown key, "extra",
// which must be passed over rather than refused.
TEST_F(ShareCommands, PackageWrittenFromTheObjectFormDecryptsWithThePassphrase) {
  const fs::path clip = sources_.write("clip.mp3", "ID3 data");
  const Json args = {{"request",
                      {{"directory", dir()},
                       {"fileName", "备份"},
                       {"manifestJson", "{\"entries\":[]}"},
                       {"attachments", Json::array({Json{{"id", "asset-1"},
                                                         {"kind", "sound"},
                                                         {"sourcePath", clip.string()},
                                                         {"fileName", "clip.mp3"},
                                                         {"mimeType", "audio/mpeg"},
                                                         {"extra", 1}}})}}}};
  const Answer answer = call("save_share_bundle_package", args.dump());
  ASSERT_TRUE(answer.ok) << answer.error;
  // The command adds the .pellow ending itself, and the Chinese file name must come through
  // unchanged both on disk and in the answer.
  const std::string path = dir() + "/备份.pellow";
  EXPECT_EQ(Json::parse(answer.value_json), Json({{"filePath", path}}));
  const Json read = share::testing::decrypt_with_python(path, share::testing::kPassphrase);
  EXPECT_EQ(read["manifest"], "{\"entries\":[]}");
  // The digest is worked out here from the eight bytes written to clip.mp3, so it matches only if
  // the package holds the content found at sourcePath.
  EXPECT_EQ(read["attachments"][0]["sha256"], share::testing::sha256_hex("ID3 data"));
}

// In the array form position replaces the field names: directory, file name, manifest and
// attachments for the request, then id, kind, source path, file name and MIME type for an
// attachment. Reordering the fields of either struct would break such requests.
TEST_F(ShareCommands, RequestsInTheArrayFormAreRead) {
  const fs::path clip = sources_.write("clip.wav", "RIFF");
  const Json args = {
      {"request",
       Json::array({dir(), "arr", "{}",
                    Json::array({Json::array({"asset-1", "bgm", clip.string(), "clip.wav", "audio/wav"})})})}};
  const Answer answer = call("save_share_bundle_package", args.dump());
  ASSERT_TRUE(answer.ok) << answer.error;
  const Json read = share::testing::decrypt_with_python(dir() + "/arr.pellow", share::testing::kPassphrase);
  EXPECT_EQ(read["attachments"][0]["kind"], "bgm");

  // The plain command takes three elements and writes its third as it stands: the file reads back
  // as "text", with no encryption around it.
  const Answer plain = call("save_share_bundle", Json{{"request", Json::array({dir(), "plain", "text"})}}.dump());
  ASSERT_TRUE(plain.ok) << plain.error;
  EXPECT_EQ(Json::parse(plain.value_json)["filePath"], dir() + "/plain.pellow");
  EXPECT_EQ(share::testing::read_file(dir() + "/plain.pellow"), "text");
}

// These requests decode properly and fail later, inside the command, so the error comes without
// the "invalid args" prefix. A directory of two spaces counts as empty, while a folder that does
// not exist gets the other text.
TEST_F(ShareCommands, ACommandsOwnFailureIsAnsweredAsItsText) {
  const Answer answer =
      call("save_share_bundle_package",
           Json{{"request",
                 {{"directory", "  "}, {"fileName", "x"}, {"manifestJson", "{}"}, {"attachments", Json::array()}}}}
               .dump());
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, "export directory is empty");
  const Answer plain = call("save_share_bundle", Json{{"request", Json::array({dir() + "/none", "x", "text"})}}.dump());
  EXPECT_EQ(plain.error, "导出目录无效，请重新选择。");
}

// One call that must fail while its arguments are decoded. The error is compared as a whole, so
// the wording of the message is fixed here too.
struct ArgumentCase {
  const char* command;
  const char* args;
  const char* error;
};

// Deriving from the plain fixture brings in its registration and call(), and the second base adds
// the parameter.
class ShareCommandArguments : public ShareCommands, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(ShareCommandArguments, AnswerTheArgumentError) {
  const Answer answer = call(GetParam().command, GetParam().args);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.error, GetParam().error);
}

// The message describes the innermost value at fault. For example, [["a","b"]] as attachments is
// reported as length 2 against the five elements of an attachment, although the request around it
// has its proper four. A null content is called a unit value, and an object where text is due is
// called a map.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareCommandArguments,
    ::testing::Values(
        ArgumentCase{"save_share_bundle_package", "{}",
                     "invalid args `request` for command `save_share_bundle_package`: command "
                     "save_share_bundle_package missing required key request"},
        ArgumentCase{"save_share_bundle_package", R"({"request":["/tmp","x","{}"]})",
                     "invalid args `request` for command `save_share_bundle_package`: invalid length 3, expected "
                     "struct SaveShareBundlePackageRequest with 4 elements"},
        ArgumentCase{"save_share_bundle_package", R"({"request":["/tmp","x","{}",[["a","b"]]]})",
                     "invalid args `request` for command `save_share_bundle_package`: invalid length 2, expected "
                     "struct SaveShareBundleAttachmentRequest with 5 elements"},
        ArgumentCase{"save_share_bundle_package",
                     R"({"request":{"directory":"/tmp","fileName":"x","manifestJson":"{}"}})",
                     "invalid args `request` for command `save_share_bundle_package`: missing field `attachments`"},
        ArgumentCase{"save_share_bundle_package",
                     R"({"request":{"directory":"/tmp","fileName":"x","manifestJson":{},"attachments":[]}})",
                     "invalid args `request` for command `save_share_bundle_package`: invalid type: map, expected a "
                     "string"},
        ArgumentCase{"save_share_bundle", R"({"request":["/tmp","x"]})",
                     "invalid args `request` for command `save_share_bundle`: invalid length 2, expected struct "
                     "SaveShareBundleRequest with 3 elements"},
        ArgumentCase{"save_share_bundle", R"({"request":{"directory":"/tmp","fileName":"x","content":null}})",
                     "invalid args `request` for command `save_share_bundle`: invalid type: unit value, expected a "
                     "string"}));

// What the fake picker is told to do, and what the command must make of it. The meaning of the
// last field depends on ok.
struct PickCase {
  const char* name;
  Outcome outcome;
  const char* text;
  bool ok;
  const char* answer;  // the JSON value, or the error text
};

class PickExportDirectory : public ShareCommands, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickExportDirectory, AnswersTheCleanedFolderNullOrTheFailure) {
  picker_.outcome = GetParam().outcome;
  picker_.text = GetParam().text;
  const Answer answer = call("pick_export_directory", "{}");
  // Whatever the outcome, the user is asked once; a failure or a blank answer must not open a
  // second dialog.
  EXPECT_EQ(picker_.calls, 1);
  EXPECT_EQ(picker_.prompt, "选择导出目录");
  // This has to stop the test on a mismatch, because the branch below would otherwise parse an
  // expected error text as JSON, or compare an error with a JSON value.
  ASSERT_EQ(answer.ok, GetParam().ok) << answer.error;
  if (answer.ok)
    EXPECT_EQ(Json::parse(answer.value_json), Json::parse(GetParam().answer));
  else
    EXPECT_EQ(answer.error, GetParam().answer);
}

// White space around the answer goes first, then the trailing slashes: "  /home/ann/我的 备份/ \n"
// loses its outer blanks and its slash but keeps the inner space. "/" has nothing left after that
// and is answered as null, just like a cancelled dialog. A picker that cannot start has its text
// prefixed, one that fails later has its text trimmed and passed on, and a blank failure falls
// back to the general message.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickExportDirectory,
    ::testing::Values(
        PickCase{"Chosen", Outcome::Chosen, "/home/ann/Music", true, R"("/home/ann/Music")"},
        PickCase{"TrailingSlashAndNewline", Outcome::Chosen, "/home/ann/Music/\n", true, R"("/home/ann/Music")"},
        PickCase{"SeveralTrailingSlashes", Outcome::Chosen, "/srv/out///", true, R"("/srv/out")"},
        PickCase{"ChineseAndSpaces", Outcome::Chosen, "  /home/ann/我的 备份/ \n", true, R"("/home/ann/我的 备份")"},
        PickCase{"RootFolderLikeCancel", Outcome::Chosen, "/", true, "null"},
        PickCase{"BlankAnswer", Outcome::Chosen, " \n", true, "null"},
        PickCase{"Cancelled", Outcome::Cancelled, "", true, "null"},
        PickCase{"CannotStart", Outcome::StartFails, "no display is available", false,
                 "failed to open folder picker: no display is available"},
        PickCase{"EndsWithAFailure", Outcome::Fails, "  the chooser broke \n", false, "the chooser broke"},
        PickCase{"EndsWithAnEmptyFailure", Outcome::Fails, " \n", false, "failed to open folder picker"}),
    [](const auto& info) { return info.param.name; });

// Checks the names alone, so a command dropped or renamed at registration is noticed without
// running it.
TEST_F(ShareCommands, RegistersTheThreeShareCommands) {
  for (const char* name : {"save_share_bundle_package", "save_share_bundle", "pick_export_directory"})
    EXPECT_NE(table_.find(name), nullptr) << name;
}

}  // namespace
}  // namespace pellow

namespace pellow {
namespace {

// Bundle attachments are saved through the page's one road for media bytes;
// no second command gathers Base64 pieces in a buffer that two imports
// could share.
TEST(ShareAttachmentCommands, NoCommandGathersAttachmentPieces) {
  CommandTable table;
  share::testing::FakeFolderPicker picker;
  register_share_commands(table, "another pass phrase 24ch", picker);
  EXPECT_EQ(table.find("save_share_attachment"), nullptr);
  // Finding this command shows that registration did fill the table, so the null result above
  // cannot come from an empty one.
  EXPECT_NE(table.find("get_share_bundle_passphrase"), nullptr);
}

}  // namespace
}  // namespace pellow
