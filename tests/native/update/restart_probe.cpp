// Restarts itself once through ExecRestarter and records each start in the
// file named by its first argument: "<pid> <argument count>" per line.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/linux/exec_restarter.hpp"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ifstream in(argv[1]);
  std::stringstream before;
  before << in.rdbuf();
  std::ofstream(argv[1], std::ios::app) << ::getpid() << ' ' << argc << '\n';
  if (!before.str().empty()) return 0;  // the second start ends here
  pellow::ExecRestarter restarter(argc, argv);
  try {
    restarter.restart();
  } catch (...) {
    return 3;
  }
  return 4;
}
