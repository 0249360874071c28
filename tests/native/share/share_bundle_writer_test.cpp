/*
 * Writes share bundles into a temporary folder and reads them back with a separate Python
 * decryptor, so that the writer is not checked against its own code. Sources for attachments live
 * in a second folder, which leaves the output folder holding only what the writer or the test case
 * put there. The success cases look at layout, contents and encoding. The failure cases compare
 * the exact error text and the folder's entries before and after.
 */
#include "share/share_bundle_writer.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <regex>

#include "share/share_error.hpp"
#include "share_test_support.hpp"

namespace pellow::share {
namespace {
namespace fs = std::filesystem;
using testing::decrypt_with_python;
using testing::folder_entries;
using testing::kPassphrase;
using testing::read_file;

// request and attachment build valid input that a test then spoils or changes in one place; the
// default target is backup.pellow in out_dir.
class ShareBundleWriter : public ::testing::Test {
 protected:
  fs::path out_dir() const { return out_.path(); }
  fs::path source(const std::string& name, const std::string& content) const { return sources_.write(name, content); }
  ShareBundleAttachment attachment(const std::string& id, const fs::path& path) const {
    return ShareBundleAttachment{id, "sound", path.string(), path.filename().string(), "audio/mpeg"};
  }
  ShareBundlePackageRequest request(std::string manifest, std::vector<ShareBundleAttachment> attachments = {}) const {
    return ShareBundlePackageRequest{out_dir().string(), "backup", std::move(manifest), std::move(attachments)};
  }
  // Turns the outcome into text to compare. Only ShareError is caught, so an exception of another
  // type fails the test, and a save that succeeds gives a text that no case expects.
  std::string error_of(const ShareBundlePackageRequest& r) const {
    try {
      save_share_bundle_package(r, kPassphrase);
    } catch (const ShareError& e) {
      return e.what();
    }
    return "(no error)";
  }

  testing::TempDir out_;
  testing::TempDir sources_;
};

TEST_F(ShareBundleWriter, WritesTheCompactLayoutInItsKeyOrder) {
  // The two clock readings bracket the save, so createdAt is checked in whole seconds without a
  // fixed clock.
  const auto before = std::time(nullptr);
  const std::string path = save_share_bundle_package(request("{\"entries\":[]}"), kPassphrase);
  const auto after = std::time(nullptr);
  EXPECT_EQ(path, (out_dir() / "backup.pellow").string());

  const std::string text = read_file(path);
  // regex_match has to cover the whole file, so any blank, line break, extra key or changed order
  // fails. The salt is 22 characters plus padding for 16 bytes, the vector 16 characters for 12
  // bytes.
  static const std::regex layout(
      R"re(\{"format":"pellow-bundle-v2","version":2,"createdAt":"(\d+)","crypto":\{"algorithm":"AES-GCM",)re"
      R"("iterations":120000,"salt":"[A-Za-z0-9+/]{22}==","iv":"[A-Za-z0-9+/]{16}"\},)"
      R"("manifest":"[A-Za-z0-9+/]+={0,2}","attachments":\[\]\})");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(text, match, layout)) << text;
  const long created = std::stol(match[1]);
  EXPECT_GE(created, before);
  EXPECT_LE(created, after);
}

TEST_F(ShareBundleWriter, AnIndependentReaderDecryptsTheManifestAndTheAttachments) {
  // Sizes around the Base64 group of three and beyond one read piece.
  std::vector<ShareBundleAttachment> attachments;
  std::vector<std::string> contents;
  // 0 to 4 bytes go through each padding length. 49151 and 49153 lie on either side of 49152,
  // which is 3 * 16384, so an encoder that pads between pieces instead of only at the end would be
  // caught.
  for (std::size_t size : {0u, 1u, 2u, 3u, 4u, 49151u, 49153u, 300001u}) {
    contents.push_back(testing::pseudo_random_bytes(size, static_cast<unsigned>(size)));
    attachments.push_back(
        attachment("asset-" + std::to_string(size), source("clip" + std::to_string(size) + ".mp3", contents.back())));
  }
  // The quotes in the name need escaping in the JSON and the Chinese text must survive, while the
  // other attachments keep the plain values.
  attachments[1].kind = "bgm";
  attachments[1].file_name = "夜曲 \"live\".mp3";
  attachments[1].mime_type = "audio/mp4";
  // Text that is not JSON, with Chinese and control characters, is enciphered byte for byte.
  const std::string manifest = " {\"entries\":[{\"title\":\"主持\\n\"}] not json\t\x01";
  const std::string path = save_share_bundle_package(request(manifest, attachments), kPassphrase);

  const Json read = decrypt_with_python(path, kPassphrase);
  EXPECT_EQ(read["manifest"], manifest);
  // The reader lists the keys as an array, which preserves their order; comparing objects would
  // not show it.
  EXPECT_EQ(read["keys"], Json::parse(R"(["format","version","createdAt","crypto","manifest","attachments"])"));
  EXPECT_EQ(read["cryptoKeys"], Json::parse(R"(["algorithm","iterations","salt","iv"])"));
  EXPECT_EQ(read["saltBytes"], 16);
  EXPECT_EQ(read["ivBytes"], 12);
  ASSERT_EQ(read["attachments"].size(), attachments.size());
  for (std::size_t i = 0; i < attachments.size(); ++i) {
    const Json& a = read["attachments"][i];
    EXPECT_EQ(a["keys"], Json::parse(R"(["id","kind","fileName","mimeType","data"])"));
    EXPECT_EQ(a["id"], attachments[i].id);
    EXPECT_EQ(a["kind"], attachments[i].kind);
    EXPECT_EQ(a["fileName"], attachments[i].file_name);
    EXPECT_EQ(a["mimeType"], attachments[i].mime_type);
    EXPECT_EQ(a["size"], contents[i].size());
    // Comparing hashes keeps a mismatch short, where the contents would print up to 300001 bytes.
    EXPECT_EQ(a["sha256"], testing::sha256_hex(contents[i])) << attachments[i].id;
  }
  EXPECT_NE(read_file(path).find("\"data\":\"\"}"), std::string::npos) << "an empty file has empty data";
}

TEST_F(ShareBundleWriter, AnotherPassphraseCannotOpenTheBundle) {
  const std::string path = save_share_bundle_package(request("{}"), kPassphrase);
  // The passphrase gives another key, so the GCM tag does not verify and the reader fails instead
  // of returning garbled text.
  EXPECT_THROW(decrypt_with_python(path, "PellowDesk-Bundle-Key-v3"), std::runtime_error);
}

TEST_F(ShareBundleWriter, TwoFilesFromOneRequestDifferInSaltVectorAndCiphertext) {
  auto r = request("{\"entries\":[]}");
  const Json a = decrypt_with_python(save_share_bundle_package(r, kPassphrase), kPassphrase);
  // The first file already holds the name, and an existing target is refused.
  r.file_name = "second";
  const Json b = decrypt_with_python(save_share_bundle_package(r, kPassphrase), kPassphrase);
  EXPECT_NE(a["crypto"]["salt"], b["crypto"]["salt"]);
  EXPECT_NE(a["crypto"]["iv"], b["crypto"]["iv"]);
  // Both decrypt to the same text, so the differences above do not come from the content.
  EXPECT_EQ(a["manifest"], b["manifest"]);
}

TEST_F(ShareBundleWriter, ADirectoryWithBlanksAndATrailingSlashIsAccepted) {
  auto r = request("{}");
  // Blanks and the line break are trimmed and the slash is not doubled in the path that comes
  // back.
  r.directory = "  " + out_dir().string() + "/ \n";
  r.file_name = " Mix.PELLOW ";
  EXPECT_EQ(save_share_bundle_package(r, kPassphrase), out_dir().string() + "/Mix.pellow");
}

TEST_F(ShareBundleWriter, ASourcePathWithBlanksAroundItIsOpenedTrimmed) {
  auto a = attachment("asset-1", source("a.wav", "RIFF"));
  a.source_path = "  " + a.source_path + "\t";
  const Json read = decrypt_with_python(save_share_bundle_package(request("{}", {a}), kPassphrase), kPassphrase);
  // The hash shows that the right file was read and not merely that no error came up.
  EXPECT_EQ(read["attachments"][0]["sha256"], testing::sha256_hex("RIFF"));
}

// One refused request: arrange changes the folder or the request, and error is the exact text,
// with "(out)" standing for the output folder, whose path is known only at run time.
struct CheckCase {
  const char* name;
  std::function<void(const fs::path& out_dir, ShareBundlePackageRequest&)> arrange;
  std::string error;
};

// Combines the fixture with the parameter, so the cases use the same folders and helpers as the
// tests above.
class ShareBundleChecks : public ShareBundleWriter, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ShareBundleChecks, AnswerTheirTextAndLeaveTheFolderAsItWas) {
  auto r = request("{}", {attachment("asset-1", source("a.mp3", "abc"))});
  GetParam().arrange(out_dir(), r);
  // Taken after arrange, so whatever the case itself put there counts as already present.
  const auto entries_before = folder_entries(out_dir());
  std::string expected = GetParam().error;
  // Five is the length of "(out)"; texts without it are compared as they are.
  if (const auto at = expected.find("(out)"); at != std::string::npos) expected.replace(at, 5, out_dir().string());
  EXPECT_EQ(error_of(r), expected);
  EXPECT_EQ(folder_entries(out_dir()), entries_before) << "nothing may be left, not even a temporary file";
}

// The error for an attachment repeats the path as given, blanks included, although the writer
// opens the trimmed one: two blanks appear after the colon and its space. A dangling link counts
// as an existing target, which a check that follows links would miss.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareBundleChecks,
    ::testing::Values(
        CheckCase{"EmptyDirectory", [](const fs::path&, auto& r) { r.directory = ""; }, "export directory is empty"},
        CheckCase{"BlankDirectory", [](const fs::path&, auto& r) { r.directory = " \t\u3000"; },
                  "export directory is empty"},
        CheckCase{"MissingDirectory", [](const fs::path& d, auto& r) { r.directory = (d / "gone").string(); },
                  "导出目录无效，请重新选择。"},
        CheckCase{"DirectoryIsAFile",
                  [](const fs::path& d, auto& r) {
                    // Root ignores permission bits: a file where the folder should be is unwritable for anyone.
                    std::ofstream(d / "plain") << "x";
                    r.directory = (d / "plain").string();
                  },
                  "导出目录无效，请重新选择。"},
        CheckCase{"PathThroughAFile",
                  [](const fs::path& d, auto& r) {
                    std::ofstream(d / "plain") << "x";
                    // Here a parent of the folder is a file, so the lookup fails differently from
                    // a missing folder but must give the same text.
                    r.directory = (d / "plain" / "sub").string();
                  },
                  "导出目录无效，请重新选择。"},
        CheckCase{"TargetExists", [](const fs::path& d, auto&) { std::ofstream(d / "backup.pellow") << "keep me"; },
                  "同名导出包已存在，请更换文件名或目录。"},
        CheckCase{"TargetIsAFolder", [](const fs::path& d, auto&) { fs::create_directory(d / "backup.pellow"); },
                  "同名导出包已存在，请更换文件名或目录。"},
        CheckCase{"TargetIsADanglingLink",
                  [](const fs::path& d, auto&) { fs::create_symlink(d / "nowhere", d / "backup.pellow"); },
                  "同名导出包已存在，请更换文件名或目录。"},
        CheckCase{"AttachmentPathBlank", [](const fs::path&, auto& r) { r.attachments[0].source_path = "  "; },
                  "attachment path is invalid:   "},
        CheckCase{"AttachmentPathNamesNothing",
                  [](const fs::path& d, auto& r) { r.attachments[0].source_path = " " + (d / "no.mp3").string(); },
                  "attachment path is invalid:  (out)/no.mp3"},
        CheckCase{"AttachmentIsAPipe",
                  [](const fs::path& d, auto& r) {
                    ::mkfifo((d / "pipe").c_str(), 0600);
                    // Opening a pipe for reading normally waits for a writer, and none ever comes
                    // here, so the refusal has to come without such a wait.
                    r.attachments[0].source_path = (d / "pipe").string();
                  },
                  "attachment path is invalid: (out)/pipe"},
        CheckCase{"AttachmentIsADevice", [](const fs::path&, auto& r) { r.attachments[0].source_path = "/dev/zero"; },
                  "attachment path is invalid: /dev/zero"},
        CheckCase{"AttachmentIsAFolder",
                  [](const fs::path& d, auto& r) {
                    // A folder is the odd one out among the wrong kinds: it answers with the
                    // system's text for error 21 and not with the invalid path message.
                    fs::create_directory(d / "folder");
                    r.attachments[0].source_path = (d / "folder").string();
                  },
                  "Is a directory (os error 21)"},
        CheckCase{"FailingAttachmentAfterGoodOnes",
                  [](const fs::path& d, auto& r) {
                    // Makes three attachments with the bad one in the middle, so the failure comes
                    // after a good one and the folder must still end up unchanged.
                    r.attachments.push_back(r.attachments[0]);
                    r.attachments.push_back(r.attachments[0]);
                    r.attachments[1].source_path = (d / "lost.mp3").string();
                  },
                  "attachment path is invalid: (out)/lost.mp3"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ShareBundleWriter, AnExistingFileIsLeftByteForByte) {
  // The length is given because of the zero byte inside: 12 characters, the zero and 10 more make
  // 23. Without it the string would end after "older bundle".
  const std::string old("older bundle\0with bytes", 23);
  std::ofstream(out_dir() / "backup.pellow", std::ios::binary) << old;
  // The answer is covered by the TargetExists case; here only the old file's bytes matter.
  error_of(request("{}"));
  EXPECT_EQ(read_file(out_dir() / "backup.pellow"), old);
}

TEST_F(ShareBundleWriter, AWriteFailureLeavesNoFileBehind) {
  // The file-size limit makes the write fail part way, as a full disk would.
  const std::string big = testing::pseudo_random_bytes(1 << 20, 3);
  auto r = request("{}", {attachment("asset-1", source("big.mp3", big))});
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with error 27, which the
  // writer can report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Only the soft limit drops to 64 KiB, far below the 1 MiB attachment. The hard limit stays, so
  // the process may raise the soft one again.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Kept in a variable so that the limit and the handler are restored before any check runs; both
  // apply to the whole process and would disturb later tests.
  const std::string error = error_of(r);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, "File too large (os error 27)");
  EXPECT_TRUE(folder_entries(out_dir()).empty());
}

TEST_F(ShareBundleWriter, AFolderWhereNoFileCanBeCreatedAnswersTheSystemText) {
  // Even root cannot create files in /proc.
  auto r = request("{}");
  r.directory = "/proc/self";
  const std::string error = error_of(r);
  // Only the form is fixed, some text and then the number, because the exact error is the system's
  // choice.
  EXPECT_TRUE(std::regex_match(error, std::regex(R"(.+ \(os error \d+\))"))) << error;
}

TEST_F(ShareBundleWriter, PlainContentIsWrittenUnchanged) {
  const std::string content = "{\n  \"app\": \"pellow_desk\",\n  \"entries\": [\"音\"]\n}";
  // This call takes no passphrase: the content goes to disk as it is, line breaks included, and
  // only the name gains its ending.
  const std::string path = save_share_bundle(out_dir().string(), "plain", content);
  EXPECT_EQ(path, (out_dir() / "plain.pellow").string());
  EXPECT_EQ(read_file(path), content);
  EXPECT_EQ(folder_entries(out_dir()), std::vector<std::string>{"plain.pellow"});
  // "plain" and "plain.pellow" lead to the same file, so the second save is refused and the first
  // content stays.
  EXPECT_THROW(save_share_bundle(out_dir().string(), "plain.pellow", "other"), ShareError);
  EXPECT_EQ(read_file(path), content);
}

}  // namespace
}  // namespace pellow::share
