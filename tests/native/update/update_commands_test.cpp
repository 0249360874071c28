// Both update commands against a real HTTP server on 127.0.0.1, with archives
// signed by the real minisign command and installed into a temporary folder.
#include "update/update_commands.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "bridge/dispatcher.hpp"
#include "update/install_target.hpp"
#include "update/release_manifest.hpp"
#include "update_test_env.hpp"

namespace pellow {
namespace {

using namespace pellow::testing;

// Stands in for the page that receives events. The count and the record are updated before the
// throw, so an event that fails to be delivered is still seen by the test.
class RecordingSink : public EventSink {
 public:
  void emit(const std::string& event, const Json& payload) override {
    ++count;
    if (keep) events.push_back({event, payload});
    if (fail) throw std::runtime_error("page is gone");
  }
  std::vector<Json> payloads(const std::string& name) const {
    std::vector<Json> out;
    for (const auto& [event, payload] : events)
      if (event == name) out.push_back(payload);
    return out;
  }
  std::vector<std::pair<std::string, Json>> events;
  std::size_t count = 0;
  bool keep = true;  // off for downloads of a million pieces
  bool fail = false;
};

// The peak of the whole process since it started, which Linux gives in KiB. It never falls, so
// only the growth between two readings says something about the code run in between.
long peak_memory_kib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Counts the attempt before it may throw, and returns instead of replacing the process, so the
// test can go on and look at the result.
class FakeRestarter : public AppRestarter {
 public:
  void restart() override {
    ++restarts;
    if (fail) throw std::runtime_error("exec failed");
  }
  int restarts = 0;
  bool fail = false;
};

// What publish() writes into the manifest. The default version is above the fixture's 0.1.20, so
// an untouched Release is an offer; an optional that is reset leaves its field out of the JSON.
struct Release {
  std::string version = "0.2.0";
  std::optional<std::string> notes = "修复若干问题\n提升稳定性";
  std::optional<std::string> pub_date = "2025-03-01T18:05:09.250+08:00";
  std::string archive_path = "/files/update.tar.gz";
  bool list_platform = true;
};

// Each test gets its own installation, signed archive, key pair and server. The usual order is to
// adjust the archive, the signature or the settings, then publish(), then call a command and look
// at the sink, the restarter and the installation.
class UpdateCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(install / "pellow-desk", "old program", fs::perms(0755));
    // This file is not in the release, so it must survive an install.
    write_file(install / "resources/keep.txt", "untouched");
    write_file(release_tree / "pellow-desk", "new program", fs::perms(0755));
    write_file(release_tree / "resources/new.txt", std::string(300000, 'n'));
    run("tar czf " + quoted(archive) + " -C " + quoted(release_tree) + " .");
    // Has to follow the packing, since the signature covers the bytes of the finished archive.
    signature = key.sign(archive);
    settings.current_version = "0.1.20";
    // The empty last member means there are no default endpoints, so a blank list cannot fall back
    // to anything.
    settings.settings = {key.pubkey_setting(), server.url("/files/latest.json"), {}};
    settings.install_root = install;
  }

  // Copies the signature as it is now into the manifest, so a test that signs again must do so
  // before publishing.
  void publish(const Release& r, const std::string& manifest_name = "latest.json") {
    Json m{{"version", r.version}};
    if (r.notes) m["notes"] = *r.notes;
    if (r.pub_date) m["pub_date"] = *r.pub_date;
    if (r.list_platform)
      m["platforms"] = {{current_platform_key(), {{"url", server.url(r.archive_path)}, {"signature", signature}}}};
    write_file(served / manifest_name, m.dump());
  }

  // Registers the commands anew for each call, so changes a test has made to the settings by then
  // take effect.
  Answer call(const std::string& command) {
    CommandTable table;
    register_update_commands(table, settings, sink, restarter);
    return call_on(table, command);
  }

  Answer call_on(const CommandTable& table, const std::string& command) {
    const CommandTable::Entry* entry = table.find(command);
    EXPECT_NE(entry, nullptr);
    // Both commands do network and file work, so they must be registered for the network thread
    // and not for another one.
    EXPECT_EQ(entry->thread, CommandThread::Network);
    return run_command(*entry, command, "{}");
  }

  Json check() {
    const Answer a = call("check_for_app_update");
    EXPECT_TRUE(a.ok) << a.error;
    // A failed command has no JSON to parse; the null returned instead makes the caller's
    // comparison fail rather than throw.
    return a.ok ? Json::parse(a.value_json) : Json();
  }

  std::string install_failure() {
    const Answer a = call("install_app_update");
    EXPECT_FALSE(a.ok);
    return a.error;
  }

  // The state a refused or failed install must leave: old files, no new ones, no restart and no
  // installed event. It only fits tests in which no install has succeeded, because the restarter
  // and the sink keep their records for the whole test.
  void expect_install_unchanged() {
    EXPECT_EQ(read_file(install / "pellow-desk"), "old program");
    EXPECT_EQ(read_file(install / "resources/keep.txt"), "untouched");
    EXPECT_FALSE(fs::exists(install / "resources/new.txt"));
    // Working folders have names starting with ".pellow-update-", so the prefix also catches one
    // left behind by a failed install.
    for (const auto& entry : fs::directory_iterator(install))
      EXPECT_EQ(entry.path().filename().string().rfind(".pellow", 0), std::string::npos) << entry.path();
    EXPECT_EQ(restarter.restarts, 0);
    EXPECT_TRUE(sink.payloads(kUpdateInstalledEvent).empty());
  }

  TempDir dir;
  fs::path served = dir.path() / "served";
  fs::path install = dir.path() / "install";
  fs::path release_tree = dir.path() / "release";
  fs::path archive = served / "update.tar.gz";
  // The comma expression creates the folder first, because minisign writes its key files there
  // while this member is being constructed. The server below needs its folder in the same way.
  MinisignKey key{(fs::create_directories(dir.path() / "keys"), dir.path() / "keys")};
  UpdateServer server{(fs::create_directories(served), served)};
  std::string signature;
  UpdateCommandSettings settings;
  RecordingSink sink;
  FakeRestarter restarter;
};

TEST_F(UpdateCommands, CheckAnswersTheOfferedRelease) {
  publish(Release{});
  EXPECT_EQ(check(), (Json{{"configured", true},
                           {"available", true},
                           {"currentVersion", "0.1.20"},
                           {"version", "0.2.0"},
                           {"notes", "修复若干问题\n提升稳定性"},
                           {"pubDate", "2025-03-01 18:05:09.25 +08:00:00"}}));
  // A check only answers its caller; events belong to the install.
  EXPECT_TRUE(sink.events.empty());
}

TEST_F(UpdateCommands, CheckWithoutNotesOrDateAnswersEmptyTexts) {
  Release r;
  r.notes.reset();
  r.pub_date.reset();
  publish(r);
  const Json info = check();
  EXPECT_EQ(info["available"], true);
  // The fields are always in the answer, as empty strings instead of null, so the page need not
  // tell a missing value from an empty one.
  EXPECT_EQ(info["notes"], "");
  EXPECT_EQ(info["pubDate"], "");
}

TEST_F(UpdateCommands, NothingNewerIsNotAnUpdate) {
  // The same version, a lower one (3 is below 20), the same one with a build part that does not
  // count, and a pre-release of the installed version.
  for (const char* version : {"0.1.20", "0.1.3", "v0.1.20+rebuild", "0.1.20-beta.1"}) {
    Release r;
    r.version = version;
    r.list_platform = false;  // not needed when nothing is offered
    publish(r);
    EXPECT_EQ(check(), (Json{{"configured", true},
                             {"available", false},
                             {"currentVersion", "0.1.20"},
                             {"version", ""},
                             {"notes", ""},
                             {"pubDate", ""}}))
        << version;
    EXPECT_EQ(install_failure(), "Already on the latest version") << version;
  }
  expect_install_unchanged();
}

// Either a blank key or a list with nothing but separators is enough. The check answers this as a
// normal result with configured set to false, while the install fails with a text of its own,
// without the usual prefix.
TEST_F(UpdateCommands, UnconfiguredSettingsAreReportedNotFetched) {
  const struct {
    std::string pubkey, endpoints;
  } cases[] = {{"", server.url("/files/latest.json")},
               {"  \t", server.url("/files/latest.json")},
               {key.pubkey_setting(), " ;\n, "}};
  for (const auto& c : cases) {
    settings.settings = {c.pubkey, c.endpoints, {}};
    EXPECT_EQ(check(), (Json{{"configured", false},
                             {"available", false},
                             {"currentVersion", "0.1.20"},
                             {"version", ""},
                             {"notes", ""},
                             {"pubDate", ""}}));
    EXPECT_EQ(install_failure(), "Updater is not configured.");
  }
}

TEST_F(UpdateCommands, AnEndpointThatIsNoAddressFailsBothCommands) {
  // The good address comes first and would answer, yet the command fails: the whole list is
  // validated before any endpoint is tried.
  settings.settings.endpoint_list = server.url("/files/latest.json") + ";not an address";
  for (const char* command : {"check_for_app_update", "install_app_update"}) {
    const Answer a = call(command);
    ASSERT_FALSE(a.ok);
    EXPECT_EQ(a.error.rfind("Invalid updater endpoint: ", 0), 0u) << a.error;
  }
}

TEST_F(UpdateCommands, LaterEndpointsStandInForFailingOnes) {
  publish(Release{});
  // A server error and a missing file are both passed over until the third endpoint answers. The
  // list also mixes its separators.
  settings.settings.endpoint_list =
      server.url("/status/500") + ";\n" + server.url("/files/missing.json") + "," + server.url("/files/latest.json");
  EXPECT_EQ(check()["available"], true);

  settings.settings.endpoint_list = server.url("/status/404") + ";" + server.url("/status/503");
  const Answer a = call("check_for_app_update");
  ASSERT_FALSE(a.ok);
  EXPECT_EQ(a.error.rfind("Failed to check for updates: ", 0), 0u) << a.error;
  // When all endpoints fail, the message carries the last failure, here 503 and not the 404 before
  // it.
  EXPECT_NE(a.error.find("503"), std::string::npos) << a.error;
}

TEST_F(UpdateCommands, AReleaseWithoutThisPlatformCannotBeChecked) {
  Release r;
  // The version stays at 0.2.0, which is newer, and that is why the missing archive is an error
  // here; with nothing newer to offer it would not matter.
  r.list_platform = false;
  publish(r);
  const Answer a = call("check_for_app_update");
  EXPECT_EQ(a.error,
            "Failed to check for updates: the release manifest offers no archive for " + current_platform_key());
}

TEST_F(UpdateCommands, InstallDownloadsVerifiesInstallsAndRestarts) {
  publish(Release{});
  const Answer a = call("install_app_update");
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.value_json, "null");

  EXPECT_EQ(read_file(install / "pellow-desk"), "new program");
  EXPECT_EQ(read_file(install / "resources/new.txt"), std::string(300000, 'n'));
  EXPECT_EQ(read_file(install / "resources/keep.txt"), "untouched");
  for (const auto& entry : fs::directory_iterator(install))
    EXPECT_EQ(entry.path().filename().string().rfind(".pellow", 0), std::string::npos) << entry.path();

  const auto size = fs::file_size(archive);
  const auto progress = sink.payloads(kUpdateDownloadProgressEvent);
  ASSERT_FALSE(progress.empty());
  std::uint64_t last = 0;
  for (const Json& p : progress) {
    // Strictly greater: the value is a running total, and a report that adds no bytes would fail
    // here.
    EXPECT_GT(p["downloaded"].get<std::uint64_t>(), last);
    last = p["downloaded"];
    EXPECT_EQ(p["contentLength"], size);
  }
  EXPECT_EQ(last, size);

  // Progress, then one finished, then installed, then the restart.
  ASSERT_GE(sink.events.size(), 3u);
  // Counted from the end, because the number of progress events depends on how the download
  // happens to be split.
  const auto n = sink.events.size();
  EXPECT_EQ(sink.events[n - 2], (std::pair<std::string, Json>{kUpdateDownloadFinishedEvent, nullptr}));
  EXPECT_EQ(sink.events[n - 1], (std::pair<std::string, Json>{kUpdateInstalledEvent, Json{{"version", "0.2.0"}}}));
  EXPECT_EQ(sink.payloads(kUpdateDownloadFinishedEvent).size(), 1u);
  EXPECT_EQ(restarter.restarts, 1);
}

TEST_F(UpdateCommands, AServerWithoutLengthGivesNullTotals) {
  Release r;
  r.archive_path = "/nolength/update.tar.gz";
  publish(r);
  const Answer a = call("install_app_update");
  ASSERT_TRUE(a.ok) << a.error;
  const auto progress = sink.payloads(kUpdateDownloadProgressEvent);
  // With a single report the check that the totals grow would prove nothing.
  ASSERT_GE(progress.size(), 2u);
  std::uint64_t last = 0;
  for (const Json& p : progress) {
    // An unknown total is reported as null, so it cannot be mistaken for a length of zero.
    EXPECT_TRUE(p["contentLength"].is_null());
    EXPECT_GT(p["downloaded"].get<std::uint64_t>(), last);
    last = p["downloaded"];
  }
  EXPECT_EQ(last, fs::file_size(archive));
  EXPECT_EQ(read_file(install / "pellow-desk"), "new program");
}

// Each case starts from the good archive and signature, spoils one thing through arrange, and only
// then publishes, since the manifest takes the signature current at that moment.
TEST_F(UpdateCommands, AnArchiveThatFailsItsChecksIsNeverInstalled) {
  const std::string good = read_file(archive);
  const std::string good_signature = signature;
  TempDir other_dir;
  MinisignKey other(other_dir.path());
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::string failure_start;
  } cases[] = {
      {"tampered",
       [&] {
         std::string bytes = good;
         // Flips one bit and keeps the length, so a comparison of sizes would not notice the
         // change.
         bytes[bytes.size() / 2] ^= 0x01;
         write_file(archive, bytes);
       },
       "Failed to install update: the signature does not match the update archive"},
      {"another key", [&] { signature = other.sign(archive); },
       "Failed to install update: the update was signed with another key"},
      {"signed but no archive",
       [&] {
         // Signing the text itself makes the signature valid, so the failure has to come from the
         // step after verification, the reading of the archive.
         write_file(archive, "signed, but not an archive");
         signature = key.sign(archive);
       },
       "Failed to install update: the update archive cannot be read"},
  };
  for (const auto& c : cases) {
    write_file(archive, good);
    signature = good_signature;
    c.arrange();
    publish(Release{});
    const std::string failure = install_failure();
    EXPECT_EQ(failure.rfind(c.failure_start, 0), 0u) << c.name << ": " << failure;
    expect_install_unchanged();
  }
}

TEST_F(UpdateCommands, AnUnusableKeyStopsBeforeTheDownload) {
  publish(Release{});
  // Valid Base64 and not blank, so the updater counts as configured; the key only proves unusable
  // when it is parsed.
  settings.settings.pubkey = base64("untrusted comment: not a key\n");
  EXPECT_EQ(install_failure(), "Failed to install update: the updater public key is not a minisign public key");
  // No progress event means that the download had not started.
  EXPECT_TRUE(sink.events.empty());
  expect_install_unchanged();
}

TEST_F(UpdateCommands, ASignedArchiveThatCannotBeUnpackedChangesNothing) {
  write_file(archive, "signed, but not an archive");
  signature = key.sign(archive);
  publish(Release{});
  const std::string failure = install_failure();
  EXPECT_EQ(failure.rfind("Failed to install update: the update archive cannot be read", 0), 0u) << failure;
  expect_install_unchanged();
}

TEST_F(UpdateCommands, AReadOnlyInstallationIsRefusedBeforeAnyNetworkAccess) {
  publish(Release{});
  // Fails for root too: a file stands where the folder should be, or the
  // folder lies in a file system that takes no new files.
  write_file(dir.path() / "not-a-folder", "x");
  for (const fs::path& root : {dir.path() / "not-a-folder", fs::path("/proc/self")}) {
    settings.install_root = root;
    settings.settings.endpoint_list = "not an address";  // would fail, if it were ever read
    // The text shows the order of the steps: had the endpoint been read first, the error would
    // name an invalid endpoint.
    EXPECT_EQ(install_failure(), kReadOnlyInstallText) << root;
    // The check is unaffected.
    settings.settings.endpoint_list = server.url("/files/latest.json");
    EXPECT_EQ(check()["available"], true);
  }
  EXPECT_TRUE(sink.events.empty());
}

// A sign visible from outside that an install is under way.
bool has_work_folder(const fs::path& install) {
  for (const auto& entry : fs::directory_iterator(install))
    if (entry.path().filename().string().rfind(".pellow-update-", 0) == 0) return true;
  return false;
}

TEST_F(UpdateCommands, OneInstallAtATime) {
  Release r;
  r.archive_path = "/slow/update.tar.gz";  // holds the first install in its download
  publish(r);
  // Both calls go through this one table, so they meet the same registered command.
  CommandTable table;
  register_update_commands(table, settings, sink, restarter);
  Answer first;
  std::thread running([&] { first = call_on(table, "install_app_update"); });
  // Bounds the wait, so an install that never makes its folder fails the test instead of hanging
  // it.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!has_work_folder(install) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const Answer second = call_on(table, "install_app_update");
  // Comes before the assertions on purpose: first is written by the other thread, and an ASSERT
  // that returned with the thread still joinable would end the whole process.
  running.join();

  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.error, kInstallAlreadyRunningText);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(restarter.restarts, 1);
  EXPECT_EQ(sink.payloads(kUpdateInstalledEvent).size(), 1u);
  EXPECT_EQ(read_file(install / "pellow-desk"), "new program");

  // The slot is free again once an install has ended, failed or not.
  settings.settings.endpoint_list = server.url("/status/500");
  CommandTable again;
  register_update_commands(again, settings, sink, restarter);
  EXPECT_EQ(call_on(again, "install_app_update").error.rfind("Failed to check for updates: ", 0), 0u);
  // Asked a second time because the call above ended in a failure; a slot still held would answer
  // with kInstallAlreadyRunningText.
  EXPECT_EQ(call_on(again, "install_app_update").error.rfind("Failed to check for updates: ", 0), 0u);
}

TEST_F(UpdateCommands, AHugeBodyWithoutLengthIsStreamedToDiskNotHeld) {
  Release r;
  // The limit is 1024 * 1024 * 1024 = 1073741824 bytes, so this body exceeds it by 107374182. With
  // no length announced, only counting the bytes as they arrive can find that out.
  r.archive_path = "/endless/1181116006";  // 1.1 GB, over the 1 GiB limit
  publish(r);
  // Recorded events would themselves take memory and spoil the measurement; the count still runs.
  sink.keep = false;
  const long before = peak_memory_kib();
  const std::string failure = install_failure();
  const long grown_mib = (peak_memory_kib() - before) / 1024;
  EXPECT_EQ(failure, "Failed to install update: the download is larger than 1073741824 bytes");
  EXPECT_GT(sink.count, 1000u) << "progress was reported piece by piece";
  // Held in memory, the body would have raised the peak by a gigabyte.
  EXPECT_LT(grown_mib, 64) << "peak memory grew by " << grown_mib << " MiB";
  expect_install_unchanged();
}

TEST_F(UpdateCommands, ADrippingServerEndsByTheDownloadDeadline) {
  Release r;
  r.archive_path = "/drip/60";  // a byte every 0.1 s: never a stall
  publish(r);
  // At about ten bytes a second some 20 bytes arrive before this passes: enough for progress
  // events, never enough to finish.
  settings.download_deadline = std::chrono::seconds(2);
  const auto started = std::chrono::steady_clock::now();
  const std::string failure = install_failure();
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(failure.rfind("Failed to install update: ", 0), 0u) << failure;
  EXPECT_NE(failure.find("timed out"), std::string::npos) << failure;
  // The bound is generous for a slow machine but still well below the 60 s that waiting for the
  // whole body would take.
  EXPECT_LT(took, std::chrono::seconds(30)) << "the drip lasts 60 s; the deadline is 2 s";
  EXPECT_FALSE(sink.payloads(kUpdateDownloadProgressEvent).empty());
  EXPECT_TRUE(sink.payloads(kUpdateDownloadFinishedEvent).empty());
  expect_install_unchanged();
}

TEST_F(UpdateCommands, EventsThatCannotBeDeliveredDoNotStopTheInstall) {
  publish(Release{});
  // Every emit throws from here on, the first progress report included, and the install must still
  // reach its restart.
  sink.fail = true;
  const Answer a = call("install_app_update");
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(read_file(install / "pellow-desk"), "new program");
  EXPECT_EQ(restarter.restarts, 1);
}

TEST_F(UpdateCommands, AFailedRestartIsReportedNotHidden) {
  publish(Release{});
  restarter.fail = true;
  EXPECT_EQ(install_failure(), "Failed to restart the application: exec failed");
  // The swap is complete before the restart is tried, and a failed restart does not undo it.
  EXPECT_EQ(read_file(install / "pellow-desk"), "new program");
}

}  // namespace
}  // namespace pellow
