// The deepest arguments and state files tried, each in a child process of its
// own: whether it is refused cleanly, how long that takes and the child's
// peak memory (which includes the text itself).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bridge/command_table.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/json_depth.hpp"
#include "store/store_envelope.hpp"
#include "store/store_error.hpp"

namespace {

// Wraps a single 0 in `depth` levels, so depth 2 with objects gives {"k":{"k":0}}. An object level
// costs six characters and an array level two; reserving six for either shape keeps the string
// from regrowing, which would add to the child's peak memory.
std::string nested(std::size_t depth, bool objects) {
  std::string text;
  text.reserve(depth * 6 + 2);
  for (std::size_t i = 0; i < depth; ++i) text += objects ? "{\"k\":" : "[";
  text += "0";
  for (std::size_t i = 0; i < depth; ++i) text += objects ? '}' : ']';
  return text;
}

// Set only in the child, by the Timer in run_case. After fork the parent has its own copy, which
// stays 0, so the time has to travel through the pipe.
double call_ms = 0;

// Runs one case in the child; answers "refused: <text>" or "accepted", and
// the time of the call alone in `call_ms`.
std::string run_case(bool state_file, std::size_t depth, bool objects) {
  const std::string inner = nested(depth, objects);
  // The wrapping adds two levels of its own: depth 510 makes an argument text 512 levels deep,
  // while a state file text has exactly `depth`.
  const std::string args = state_file ? std::string() : R"({"request":{"snapshot":)" + inner + "}}";
  const auto start = std::chrono::steady_clock::now();
  // A destructor stores the time on every return path. It is declared before the table and the
  // answer, so it runs after they are destroyed and their teardown is timed too.
  struct Timer {
    std::chrono::steady_clock::time_point start;
    ~Timer() { call_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); }
  } timer{start};
  if (state_file) {
    try {
      pellow::store::read_store_snapshot(inner);
      return "accepted";
    } catch (const pellow::store::StoreError& e) {
      // Only StoreError counts as a refusal. Another exception would leave main uncaught, abort
      // the child and appear in the table as a crash.
      return std::string("refused: ") + e.what();
    }
  }
  pellow::CommandTable table;
  const pellow::RecordShape shape{"SaveAppStoreRequest", {pellow::FieldShape{"snapshot", pellow::FieldKind::Any}}};
  table.add("save_app_store", pellow::CommandThread::Main,
            [&](pellow::CommandArgs& a) { return a.request(shape).json("snapshot"); });
  const pellow::Answer a = pellow::run_command(*table.find("save_app_store"), "save_app_store", args);
  return a.ok ? "accepted" : "refused: " + a.error;
}

}  // namespace

int main() {
  std::printf("limit %zu levels\n", pellow::kMaxJsonDepth);
  std::printf("%-10s %-8s %10s %12s %10s %12s  %s\n", "input", "shape", "depth", "text bytes", "call ms", "peak KiB",
              "answer");
  for (bool state_file : {false, true}) {
    for (bool objects : {false, true}) {
      for (std::size_t depth : {std::size_t{510}, std::size_t{511}, std::size_t{512}, std::size_t{40000},
                                std::size_t{1000000}, std::size_t{20000000}}) {
        int fds[2];
        if (pipe(fds) != 0) return 1;
        const pid_t child = fork();
        if (child == 0) {
          close(fds[0]);
          const std::string answer = run_case(state_file, depth, objects);
          const std::string line = std::to_string(call_ms) + "|" + answer;
          if (write(fds[1], line.data(), line.size()) < 0) _exit(2);
          // _exit skips the stdio flush; a normal exit could print again the rows that the child
          // inherited in the parent's stdout buffer.
          _exit(0);
        }
        // While the parent held this end open, the read loop below would never see the end of the
        // pipe.
        close(fds[1]);
        std::string answer;
        char buf[512];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        rusage usage{};
        // wait4 reports the usage of this one child; RUSAGE_CHILDREN would give the largest of all
        // children so far.
        wait4(child, &status, 0, &usage);
        double ms = 0;
        // A child that died before writing sends no bar, so ms stays 0. Splitting at the first bar
        // leaves a later one in the answer intact.
        if (const auto bar = answer.find('|'); bar != std::string::npos) {
          ms = std::stod(answer.substr(0, bar));
          answer.erase(0, bar + 1);
        }
        if (!WIFEXITED(status)) answer = "CRASHED (signal " + std::to_string(WTERMSIG(status)) + ")";
        const std::size_t text_bytes = depth * (objects ? 6 : 2) + 1;
        std::printf("%-10s %-8s %10zu %12zu %10.1f %12ld  %s\n", state_file ? "state file" : "argument",
                    objects ? "objects" : "arrays", depth, text_bytes, ms, usage.ru_maxrss, answer.c_str());
      }
    }
  }
  return 0;
}
