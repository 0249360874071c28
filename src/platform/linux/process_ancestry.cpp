#include "platform/linux/process_ancestry.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace pellow {
namespace {

// The parent from /proc/<pid>/stat, whose second field (the command name in
// parentheses) may itself hold blanks and parentheses.
pid_t parent_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 1));
  char state = 0;
  long parent = 0;
  if (!(rest >> state >> parent)) return 0;
  return static_cast<pid_t>(parent);
}

}  // namespace

bool is_same_or_descendant(pid_t pid, pid_t ancestor) {
  // The depth bound guards against a /proc that changes under the walk.
  for (int depth = 0; pid > 1 && depth < 64; ++depth) {
    if (pid == ancestor) return true;
    pid = parent_of(pid);
  }
  return false;
}

}  // namespace pellow
