// Runs saves in a separate process under strace, killing it before one system
// call at a time or making one call fail, and checks what the next load finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "store/store_envelope.hpp"
#include "store_test_env.hpp"

namespace pellow::store {
namespace {
namespace fs = std::filesystem;
using testing::CommandRun;
using testing::read_file;
using testing::run_shell;
using testing::shell_quote;
using testing::write_file;

// Drives a store tool as a separate process and then starts an undisturbed one to see which
// snapshot a load answers. Tests first save known snapshots, and the sweeps freeze the data folder
// as a baseline and replay one command from it for each kill point. Other tests inject single
// faults from a table, read the order of sync and rename calls from a trace, or fill a small disk.
// Snapshots are told apart by their revision text. A shell reports a command ended by signal 9 as
// 128 + 9 = 137, the exit code a killed run must show.
constexpr int kKilled = 128 + 9;

Json make_snapshot(const std::string& revision, int sounds) {
  Json items = Json::array();
  for (int i = 0; i < sounds; ++i) {
    items.push_back({{"index", i}, {"name", "音效 " + std::to_string(i)}, {"mediaPath", "sounds/1700000000000-a.mp3"}});
  }
  return {{"revision", revision}, {"soundsByCategory", {{"c1", items}}}};
}

// Keeps three snapshots of growing size, in memory for comparing and as JSON files under root()
// for the tool to read. A test that replays a command must call keep_baseline() first, because
// restore_baseline() deletes the data folder before copying the baseline back.
class StoreCrashInjection : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A fatal failure in SetUp() keeps the test body from running, so a machine without strace
    // stops here instead of giving misleading kill results.
    ASSERT_EQ(run_shell("command -v strace").exit_code, 0) << "strace is needed to inject faults";
    older_ = make_snapshot("older", 50);
    old_ = make_snapshot("old", 400);
    new_ = make_snapshot("new", 600);
    write_file(root() / "older.json", older_.dump());
    write_file(root() / "old.json", old_.dump());
    write_file(root() / "new.json", new_.dump());
  }

  // Only the tool path is quoted here; args enter the shell text as they are, so callers quote the
  // paths inside them.
  std::string tool(const std::string& args) const { return shell_quote(STORE_TOOL_PATH) + " " + args; }
  std::string save_new() const { return tool("save " + shell_quote((root() / "new.json").string())); }

  void must_run(const std::string& command) {
    const CommandRun run = run_shell(command);
    ASSERT_EQ(run.exit_code, 0) << command << "\n" << run.output;
  }

  // The data folder as it is now, to be laid down again before every run.
  void keep_baseline() {
    fs::remove_all(root() / "baseline");
    fs::copy(data_dir(), root() / "baseline", fs::copy_options::recursive);
  }
  void restore_baseline() {
    // Removing the folder first also drops whatever a killed run left behind, such as a temporary
    // file, so runs do not influence each other.
    fs::remove_all(data_dir());
    fs::copy(root() / "baseline", data_dir(), fs::copy_options::recursive);
  }

  // What a fresh process loads: the snapshot, or an error text.
  Json load_in_new_process(std::string* error) {
    // The first SNAPSHOT line ends the search, while an ERROR line is only remembered. A null
    // snapshot and a failed load both return null, so the caller has to pass in an empty string
    // and look at it afterwards.
    const CommandRun run = run_shell(tool("load"));
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      // The offsets are the lengths of the prefixes: "SNAPSHOT " has nine characters and "ERROR "
      // six.
      if (line.rfind("SNAPSHOT ", 0) == 0) return Json::parse(line.substr(9));
      if (line.rfind("ERROR ", 0) == 0) *error = line.substr(6);
    }
    if (error->empty()) *error = "no answer: " + run.output;
    return nullptr;
  }

  // Every system call the command makes, by name, with how often it is made.
  std::map<std::string, int> syscall_counts(const std::string& command) {
    const fs::path trace = root() / "trace.txt";
    // Counting runs the command for real and changes the data folder, so it starts from the
    // baseline and callers restore it again before a kill.
    restore_baseline();
    const CommandRun run = run_shell("strace -qq -o " + shell_quote(trace.string()) + " " + command);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::map<std::string, int> counts;
    std::istringstream lines(read_file(trace));
    // Matches a call name at the start of a line up to its bracket, so "openat(" counts as openat
    // and signal notes, which start with dashes, are passed over.
    static const std::regex call(R"(^([a-z0-9_]+)\()");
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
      if (std::regex_search(line, m, call) && m[1] != "exit_group") ++counts[m[1]];
    }
    return counts;
  }

  // Kills `command` before each of its system calls in turn; after each kill a
  // fresh load must answer one of the accepted snapshots.
  std::map<std::string, int> kill_at_every_call(const std::string& command, const std::vector<Json>& accepted) {
    std::map<std::string, int> answered;
    for (const auto& [name, count] : syscall_counts(command)) {
      // Goes one past the count: with 3 calls counted, n runs from 1 to 4, and the fourth run
      // normally finishes with exit code 0 and ends the loop. The extra step also reaches a call
      // that was not made in the counting run.
      for (int n = 1; n <= count + 1; ++n) {
        restore_baseline();
        const std::string traced = "strace -qq -o /dev/null -e trace=" + name + " -e inject=" + name +
                                   ":signal=KILL:when=" + std::to_string(n) + " " + command;
        const CommandRun run = run_shell(traced);
        if (run.exit_code == 0) break;  // the command made fewer such calls this time
        // strace ends the way its command ended, so a kill of the tool arrives here as 137.
        EXPECT_EQ(run.exit_code, kKilled) << traced << "\n" << run.output;
        std::string error;
        const Json loaded = load_in_new_process(&error);
        const bool ok = std::find(accepted.begin(), accepted.end(), loaded) != accepted.end();
        EXPECT_TRUE(ok) << "killed before " << name << " #" << n << ": loaded "
                        << (error.empty() ? loaded.dump().substr(0, 80) : error);
        // One bad state ends the whole sweep. Returning also keeps the next line from looking up a
        // revision in the null that a failed load gives.
        if (!ok) return answered;
        ++answered[loaded["revision"].get<std::string>()];
      }
    }
    return answered;
  }

  Json older_, old_, new_;
};

TEST_F(StoreCrashInjection, AKilledSaveLeavesTheOldOrTheNewSnapshot) {
  // The first save ends up in the backup once the second is made. A load that had to fall back to
  // the backup would therefore answer older, which is not among the accepted snapshots.
  must_run(tool("save " + shell_quote((root() / "older.json").string())));
  must_run(tool("save " + shell_quote((root() / "old.json").string())));
  keep_baseline();
  const auto answered = kill_at_every_call(save_new(), {old_, new_});
  // The kills reached both sides of the replacement.
  EXPECT_GT(answered.count("old"), 0u);
  EXPECT_GT(answered.count("new"), 0u);
}

TEST_F(StoreCrashInjection, AKilledFirstSaveLeavesNothingOrTheNewSnapshot) {
  must_run(tool("load"));  // creates the folders only
  keep_baseline();
  // Does its own sweep because null is a right answer here and has no revision for
  // kill_at_every_call() to count.
  for (const auto& [name, count] : syscall_counts(save_new())) {
    for (int n = 1; n <= count + 1; ++n) {
      restore_baseline();
      const CommandRun run = run_shell("strace -qq -o /dev/null -e trace=" + name + " -e inject=" + name +
                                       ":signal=KILL:when=" + std::to_string(n) + " " + save_new());
      if (run.exit_code == 0) break;
      std::string error;
      const Json loaded = load_in_new_process(&error);
      // Checked before the value, since a failed load returns null as well and would pass the next
      // check.
      ASSERT_TRUE(error.empty()) << "killed before " << name << " #" << n << ": " << error;
      ASSERT_TRUE(loaded.is_null() || loaded == new_) << "killed before " << name << " #" << n;
    }
  }
}

TEST_F(StoreCrashInjection, AKilledTakeOverOfTheBackupKeepsTheBackupSnapshot) {
  ASSERT_TRUE(fs::create_directories(data_dir()));
  // A blank state file makes the load fall back to the backup and rewrite both files, so even a
  // load has writes that a kill can interrupt.
  write_file(data_dir() / "state.json", " \n");
  write_file(data_dir() / "state.backup.json", serialize_store_payload(old_));
  keep_baseline();
  const auto answered = kill_at_every_call(tool("load"), {old_});
  EXPECT_GT(answered.count("old"), 0u);
}

// One row of the fault table. The revisions in the state file and in the backup are listed
// separately because a save can fail after the backup has already moved on.
struct FaultCase {
  const char* name;
  const char* syscalls;
  const char* fault;   // strace's injection options after the call names
  int exit_code;       // of the saving process
  const char* error;   // answered text, "" for success
  const char* loaded;  // the revision the next load finds
  const char* backup;  // the revision then held by the backup
};

inline void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class StoreFaultInjection : public StoreCrashInjection, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(StoreFaultInjection, AFailedCallIsAnsweredAndTheOldStateStays) {
  const FaultCase& c = GetParam();
  must_run(tool("save " + shell_quote((root() / "older.json").string())));
  must_run(tool("save " + shell_quote((root() / "old.json").string())));
  const std::string traced = std::string("strace -qq -o /dev/null -e trace=") + c.syscalls +
                             " -e inject=" + c.syscalls + ":" + c.fault + " " + save_new();
  const CommandRun run = run_shell(traced);
  EXPECT_EQ(run.exit_code, c.exit_code) << traced << "\n" << run.output;
  if (*c.error) {
    // The newline is part of the searched text, so a longer message that merely starts the same
    // way does not match.
    EXPECT_NE(run.output.find(std::string("ERROR ") + c.error + "\n"), std::string::npos) << run.output;
  }

  std::string error;
  const Json loaded = load_in_new_process(&error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(loaded["revision"], c.loaded);
  // Reads the backup file directly, because the load above has answered from the state file and
  // says nothing about the backup.
  EXPECT_EQ(read_store_snapshot(read_file(data_dir() / "state.backup.json"))["revision"], c.backup);
  for (const auto& entry : fs::directory_iterator(data_dir())) {
    EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
  }
}

// For the rename rows, when=1 breaks the step that places the backup, leaving old and older, while
// when=2 breaks the replacement of the state file, by which time the backup holds old too. Rows
// without when break every matching call.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreFaultInjection,
    ::testing::Values(
        FaultCase{"disk_full_on_write", "write", "error=ENOSPC:when=1", 2, "No space left on device", "old", "older"},
        FaultCase{"disk_full_on_sync", "fdatasync", "error=ENOSPC:when=1", 2, "No space left on device", "old",
                  "older"},
        FaultCase{"io_error_on_sync", "fdatasync", "error=EIO:when=1", 2, "Input/output error", "old", "older"},
        FaultCase{"backup_rename_fails", "rename,renameat,renameat2", "error=EXDEV:when=1", 2,
                  "Invalid cross-device link", "old", "older"},
        FaultCase{"final_rename_fails", "rename,renameat,renameat2", "error=ENOSPC:when=2", 2,
                  "No space left on device", "old", "old"},
        FaultCase{"no_hard_links_copies_the_backup", "link,linkat", "error=EPERM", 0, "", "new", "old"},
        // The new state is in place but its folder could not be synced: the
        // save says so rather than claiming durability.
        FaultCase{"folder_sync_fails", "fsync", "error=EIO", 2, "Input/output error", "new", "old"}),
    [](const auto& info) { return std::string(info.param.name); });

// The order that makes a save durable: the new content is on the disk before
// it is renamed over the state file, the backup is in place before that, and
// the folder is synced after it.
TEST_F(StoreCrashInjection, SyncsBeforeReplacingAndSyncsTheFolderAfter) {
  must_run(tool("save " + shell_quote((root() / "old.json").string())));
  const fs::path trace = root() / "order.txt";
  // With -y strace prints the path behind a file descriptor, which lets the patterns below tell a
  // sync of the temporary file from a sync of the folder.
  must_run("strace -qq -y -o " + shell_quote(trace.string()) +
           " -e trace=openat,fdatasync,fsync,rename,renameat,renameat2,link,linkat " + save_new());
  std::vector<std::string> lines;
  std::istringstream in(read_file(trace));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string dir = data_dir().string();
  auto first = [&](const std::regex& pattern) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (std::regex_search(lines[i], pattern)) return static_cast<long>(i);
    }
    return -1L;
  };
  auto last = [&](const std::regex& pattern) {
    // The condition tests i before lowering it, so index 0 is still visited and an empty list ends
    // at once, although i is unsigned.
    for (std::size_t i = lines.size(); i-- > 0;) {
      if (std::regex_search(lines[i], pattern)) return static_cast<long>(i);
    }
    return -1L;
  };
  const long tmp_synced = first(std::regex(R"(^fdatasync\(\d+<.*/state\.json\.tmp>\))"));
  const long backup_placed =
      first(std::regex(R"(^rename(at2?)?\(.*state\.backup\.json\.tmp", .*state\.backup\.json"\))"));
  const long replaced = first(std::regex(R"(^rename(at2?)?\(.*state\.json\.tmp", .*/state\.json"\))"));
  // Takes the last folder sync, since an earlier one may precede the replacement. The ">" straight
  // after the folder path keeps out syncs of files inside it.
  const long folder_synced = last(std::regex(R"(^fsync\(\d+<)" + dir + R"(>\))"));
  // A missing step has index -1, which would pass the "less than" checks below, so it is ruled out
  // first.
  ASSERT_NE(tmp_synced, -1) << read_file(trace);
  ASSERT_NE(backup_placed, -1) << read_file(trace);
  ASSERT_NE(replaced, -1) << read_file(trace);
  ASSERT_NE(folder_synced, -1) << read_file(trace);
  EXPECT_LT(tmp_synced, replaced);
  EXPECT_LT(backup_placed, replaced);
  EXPECT_GT(folder_synced, replaced);
}

// A real full file system: a small tmpfs in a mount namespace of its own.
TEST_F(StoreCrashInjection, ARealFullDiskAnswersAnErrorAndKeepsTheOldState) {
  const fs::path disk = root() / "disk";
  fs::create_directories(disk);
  if (run_shell("unshare -m sh -c " + shell_quote("mount -t tmpfs -o size=256k tmpfs " + shell_quote(disk.string())))
          .exit_code != 0) {
    GTEST_SKIP() << "no mount namespace with tmpfs here";
  }
  write_file(root() / "small.json", make_snapshot("small", 5).dump());
  // Everything runs in one shell because the tmpfs lives only in that shell's mount namespace. dd
  // ends with an error once the disk is full, so "true" lets the chain go on to the save. The
  // semicolons make the exit code, the load and the listing follow even when the save fails.
  const std::string script = "mount -t tmpfs -o size=256k tmpfs " + shell_quote(disk.string()) +
                             " && export XDG_CONFIG_HOME=" + shell_quote(disk.string()) + " && " +
                             tool("save " + shell_quote((root() / "small.json").string())) +
                             " && (dd if=/dev/zero of=" + shell_quote((disk / "filler").string()) +
                             " bs=4096 2>/dev/null; true) && " + save_new() + "; echo \"SAVE_EXIT $?\"; " +
                             tool("load") + "; ls " + shell_quote((disk / "pellow-desk").string());
  const CommandRun run = run_shell("unshare -m sh -c " + shell_quote(script));
  EXPECT_NE(run.output.find("ERROR No space left on device\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("SAVE_EXIT 2\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("SNAPSHOT " + make_snapshot("small", 5).dump() + "\n"), std::string::npos) << run.output;
  // The script ends by listing the data folder, so a leftover temporary file would show up by name
  // in the output.
  EXPECT_EQ(run.output.find(".tmp"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace pellow::store
