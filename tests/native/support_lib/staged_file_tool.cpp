// Stages "content" in a folder and publishes it as a name, in a process of
// its own, so that a test can make one of its system calls fail.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "support/staged_file.hpp"
#include "support/system_error_text.hpp"

namespace {
[[noreturn]] void throw_text(int error_number) {
  throw std::runtime_error(pellow::support::os_error_text(error_number));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  try {
    const auto staging = std::string(argv[3]) == "hidden" ? pellow::support::StagedFile::Staging::HiddenName
                                                          : pellow::support::StagedFile::Staging::Unnamed;
    pellow::support::StagedFile file(argv[1], throw_text, staging);
    file.write("content", 7);
    file.sync();
    if (!file.publish_as(argv[2])) return 3;
  } catch (const std::exception& e) {
    std::printf("ERROR %s\n", e.what());
    return 1;
  }
  return 0;
}
