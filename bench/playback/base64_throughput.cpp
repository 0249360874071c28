// Throughput of read_audio_file_base64 against coreutils base64 on the same
// file. Usage: playback_bench [megabytes=20] [rounds=7]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "playback/audio_file_reader.hpp"
#include "playback/playback_commands.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the fastest round, since other load on the machine can only lengthen a run. With zero
// rounds nothing is run and 1e30 comes back.
double best_seconds(int rounds, const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// The fixed seed gives the same bytes on every run. The extra word covers sizes that are not a
// multiple of eight: 20 bytes need 20 / 8 + 1 = 3 words, of which only 20 bytes are written.
std::string make_random_file(std::size_t bytes) {
  std::string path = (std::filesystem::temp_directory_path() / "pellow-base64-bench.bin").string();
  std::mt19937_64 gen(20240501);
  std::vector<std::uint64_t> words(bytes / 8 + 1);
  for (auto& w : words) w = gen();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(bytes));
  return path;
}

void run_coreutils_base64(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to /dev/null, so no pipe or disk slows the child down.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string prog = "base64", wrap = "-w0";
  char* argv[] = {prog.data(), wrap.data(), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid;
  // posix_spawnp looks the program up in PATH and returns an error number instead of setting
  // errno. Any failure ends the benchmark, because a child that failed early would count as a very
  // fast round.
  if (posix_spawnp(&pid, "base64", &actions, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "cannot start base64\n");
    std::exit(1);
  }
  int status = 0;
  // Waiting here puts the child's whole life, process start included, into the measured time.
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "base64 failed\n");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 20.0;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  const auto size = static_cast<std::size_t>(megabytes * 1e6);
  const std::string path = make_random_file(size);

  pellow::CommandTable table;
  pellow::register_playback_commands(table);
  const auto* entry = table.find("read_audio_file_base64");
  // Built once outside the timed part; dumping through Json escapes whatever characters the path
  // contains.
  const std::string args = pellow::Json{{"request", {{"path", path}}}}.dump();

  // Adding up the result sizes keeps the encoded results in use, so the work cannot be optimised
  // away.
  std::size_t sink = 0;
  auto read_and_encode = [&] { sink += pellow::read_audio_file_as_base64(path).size(); };
  auto whole_command = [&] {
    pellow::Answer a = pellow::run_command(*entry, "read_audio_file_base64", args);
    if (!a.ok) {
      std::fprintf(stderr, "command failed: %s\n", a.error.c_str());
      std::exit(1);
    }
    sink += a.value_json.size();
  };
  auto coreutils = [&] { run_coreutils_base64(path); };

  read_and_encode();  // bring the file into the page cache
  coreutils();
  const double t_core = best_seconds(rounds, coreutils);
  const double t_read = best_seconds(rounds, read_and_encode);
  const double t_cmd = best_seconds(rounds, whole_command);

  // Counts the bytes of the input file, not the longer base64 text: 20 MB in 0.01 s is 2000 MB/s.
  auto mbps = [&](double t) { return size / t / 1e6; };
  std::printf("file: %.1f MB of random bytes, best of %d rounds (page cache warm)\n", size / 1e6, rounds);
  std::printf("coreutils base64 -w0 > /dev/null       %8.1f MB/s\n", mbps(t_core));
  // The ratio is coreutils time over our time, so above 1 means faster than coreutils: 0.020 s
  // against 0.010 s prints 2.00.
  std::printf("read + encode (the command's own work) %8.1f MB/s  ratio %.2f\n", mbps(t_read), t_core / t_read);
  std::printf("read_audio_file_base64 incl. JSON text %8.1f MB/s  ratio %.2f\n", mbps(t_cmd), t_core / t_cmd);
  std::filesystem::remove(path);
  return sink == 0;
}
