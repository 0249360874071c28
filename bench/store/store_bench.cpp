// Saves and loads a large library (20 categories of 126 sounds) and sets the
// save beside a plain program that writes and syncs the same bytes, in the
// same run and folder. Prints medians; usage: store_bench [folder] [rounds]
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bridge/args_parser.hpp"
#include "bridge/command_args.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json.hpp"
#include "store/app_store.hpp"
#include "store/store_commands.hpp"
#include "store/store_envelope.hpp"

namespace fs = std::filesystem;
using pellow::Json;

namespace {

// Builds one filled-in sound record. The index is unique while slots stay below 1000: category 3,
// slot 7 gives 3007. The names mix Chinese and ASCII, so multi-byte UTF-8 passes through the
// serialiser and the parser as well.
Json sound(int category, int slot) {
  const std::string name = "音效 " + std::to_string(category) + "-" + std::to_string(slot);
  // Adding 100 keeps the number at three digits for slots 0 to 125, so it runs from 100 to 225.
  const std::string media = "sounds/1700000000" + std::to_string(100 + slot) + "-" + name + ".mp3";
  return {{"index", category * 1000 + slot},
          {"name", name},
          {"src", ""},
          {"audioUrl", ""},
          {"originAudioUrl", ""},
          {"mediaPath", media},
          {"filePath", ""},
          {"type", "sound"},
          {"part_shortcut", "Ctrl+" + std::to_string(slot % 10)},
          {"global_shortcut", ""},
          {"range", Json::array({0.25, 3.5})},
          {"fadeInStatus", slot % 2 == 0},
          {"fadeInTime", 300},
          {"mystyle_speed_use", false},
          {"mystyle_speed", "1.0"},
          {"mystyle_vol_use", true},
          {"mystyle_vol", "120"},
          {"sourceLabel", "导入"},
          {"sourceFileName", name + ".mp3"},
          {"duration", 4.125},
          {"rangeMin", 0},
          {"rangeMax", 4.125},
          {"bgColor", "#2f3542"},
          {"textColor", "#ffffff"}};
}

// Two snapshots differ only in `revision`. With 0 and 1 that is a single digit, so their compact
// JSON texts have the same length and rounds using either are comparable.
Json large_snapshot(int revision) {
  Json categories = Json::array();
  Json sounds = Json::object();
  for (int c = 0; c < 20; ++c) {
    const std::string id = "cat-" + std::to_string(c);
    categories.push_back({{"id", id},
                          {"name", "分类" + std::to_string(c)},
                          {"icon", "icons/c.png"},
                          {"visible", true},
                          {"color", "#ff6b81"},
                          {"showIcon", true},
                          {"order", c}});
    Json slots = Json::array();
    for (int s = 0; s < 126; ++s) slots.push_back(sound(c, s));
    // Moved, so the 126 records are not copied; a fresh array is made for the next category.
    sounds[id] = std::move(slots);
  }
  return {{"version", 1},
          {"revision", revision},
          {"categories", std::move(categories)},
          {"soundsByCategory", std::move(sounds)},
          {"settings", {{"theme", "dark"}, {"volume", 80}}},
          {"recycle", Json::array()}};
}

double seconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy and needs at least one value. For an even count it takes the upper of the two
// middle values: of 15 values element 7, of 4 values element 2.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// What any program must at least do to put the bytes durably on the disk.
void plain_write_and_sync(const fs::path& path, const std::string& bytes) {
  // Truncates and rewrites the file in place, with no temporary file, rename or backup, so it
  // serves as the lower bound for a save.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The order of the tests matters: the sync runs only after the single write has taken every
  // byte. A short write counts as a failure and ends the program.
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
    std::perror("plain write");
    std::exit(1);
  }
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  // At least three rounds; an argument that is not a number reads as 0 and so becomes 3.
  const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;
  // mkdtemp replaces the X characters inside this string, so it has to be writable and holds the
  // real folder name afterwards.
  std::string pattern = (base / "pellow-store-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  // XDG_CONFIG_HOME is pointed at this folder before the first store call, so a store that follows
  // the variable leaves the user's own state alone.
  const fs::path work = pattern;
  ::setenv("XDG_CONFIG_HOME", work.c_str(), 1);

  // The rounds alternate between the two, so a timed save never repeats the content of the save
  // before it.
  const Json snapshots[2] = {large_snapshot(0), large_snapshot(1)};
  const std::string text = pellow::store::serialize_store_payload(snapshots[0]);

  // The command as the page calls it: the snapshot as compact JSON text
  // inside the argument object, as the page's serialiser makes it.
  pellow::CommandTable table;
  // Must come before the lookup below, which finds the command by its name.
  pellow::register_store_commands(table);
  const auto* command = table.find("save_app_store");
  const std::string args_texts[2] = {R"({"request":{"snapshot":)" + snapshots[0].dump() + "}}",
                                     R"({"request":{"snapshot":)" + snapshots[1].dump() + "}}"};
  std::vector<double> call, call_text, full_text;
  for (int i = 0; i < rounds; ++i) {
    const std::string& args = args_texts[i % 2];
    // A failed command ends the program, since its time would say nothing about saving.
    call.push_back(seconds_of([&] {
      if (!pellow::run_command(*command, "save_app_store", args).ok) std::exit(1);
    }));
    call_text.push_back(seconds_of([&] { (void)pellow::store::serialize_store_payload_of_save_args(args); }));
    // The road without the text reader: argument tree, value tree, writer.
    full_text.push_back(seconds_of([&] {
      // Everything from the argument text to the state file text is timed here, with no file work,
      // so it compares directly with the one-pass road above.
      pellow::CommandArgs parsed("save_app_store", pellow::parse_args(args));
      (void)pellow::store::serialize_store_payload(
          parsed.request(pellow::save_app_store_request_shape()).json("snapshot"));
    }));
  }

  std::vector<double> save, plain, serialize, load, parse;
  // Saves snapshot 1 because the first timed round saves snapshot 0, which keeps the alternation
  // intact.
  pellow::store::save_app_store(snapshots[1]);  // warm-up; every timed save then has a backup to keep
  for (int i = 0; i < rounds; ++i) {
    const Json& snapshot = snapshots[i % 2];
    save.push_back(seconds_of([&] { pellow::store::save_app_store(snapshot); }));
    // Runs right after the save in the same round, so a slow spell of the disk tends to affect
    // both and the ratio stays meaningful.
    plain.push_back(seconds_of([&] { plain_write_and_sync(work / "plain.json", text); }));
    serialize.push_back(seconds_of([&] { (void)pellow::store::serialize_store_payload(snapshot); }));
  }
  for (int i = 0; i < rounds; ++i) {
    Json loaded;
    // The answer is moved to a variable outside the timed call, so the check for an empty snapshot
    // costs no measured time.
    load.push_back(seconds_of([&] { loaded = pellow::store::load_app_store().snapshot; }));
    if (loaded.empty()) {
      std::fprintf(stderr, "load answered no snapshot\n");
      return 1;
    }
    // Parses the text already in memory, so the result is parsing without file access.
    parse.push_back(seconds_of([&] { (void)pellow::store::read_store_snapshot(text); }));
  }

  const double ms = 1000.0;
  std::printf("store bench: 20 categories x 126 sounds, state file %.1f KiB, %d rounds, folder %s\n",
              text.size() / 1024.0, rounds, work.c_str());
  std::printf("save_app_store            median %8.2f ms\n", median(save) * ms);
  std::printf("plain write + fsync       median %8.2f ms\n", median(plain) * ms);
  std::printf("save / plain ratio               %8.2f\n", median(save) / median(plain));
  std::printf("  of which serialising    median %8.2f ms\n", median(serialize) * ms);
  // Takes serialising out of the save before comparing: a save of 12 ms with 4 ms of serialising
  // against a plain write of 8 ms gives 1.00.
  std::printf("  file work / plain ratio          %8.2f\n", (median(save) - median(serialize)) / median(plain));
  std::printf("save_app_store command, argument text %.1f KiB:\n", args_texts[0].size() / 1024.0);
  std::printf("  the whole call          median %8.2f ms  (%.2f x plain write + fsync)\n", median(call) * ms,
              median(call) / median(plain));
  std::printf("  argument text -> state file text, one pass      median %8.2f ms\n", median(call_text) * ms);
  std::printf("  argument text -> value tree -> state file text  median %8.2f ms\n", median(full_text) * ms);
  std::printf("load_app_store            median %8.2f ms\n", median(load) * ms);
  std::printf("  of which parsing        median %8.2f ms\n", median(parse) * ms);
  fs::remove_all(work);
  return 0;
}
