#pragma once
#include <string>
#include <vector>

#include "platform/app_restarter.hpp"

namespace pellow {

// Restarts by executing the installed program file in place of this process,
// with the same arguments. The path is taken at start, because once the file
// is replaced the running image no longer names it.
class ExecRestarter : public AppRestarter {
 public:
  ExecRestarter(int argc, char** argv);
  void restart() override;

 private:
  std::string executable_;
  std::vector<std::string> arguments_;
};

}  // namespace pellow
