#include "platform/linux/exec_restarter.hpp"

#include <linux/close_range.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/system_error_text.hpp"

namespace pellow {

ExecRestarter::ExecRestarter(int argc, char** argv) {
  std::error_code ec;
  executable_ = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec && argc > 0) executable_ = argv[0];
  for (int i = 0; i < argc; ++i) arguments_.emplace_back(argv[i]);
}

void ExecRestarter::restart() {
  if (executable_.empty()) throw std::runtime_error("the program file is unknown");
  // The page is told about the installation just before this; give the main
  // loop a moment to deliver that event so the user sees why the window goes.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));

  std::vector<char*> argv;
  for (auto& a : arguments_) argv.push_back(a.data());
  if (argv.empty()) argv.push_back(executable_.data());
  argv.push_back(nullptr);

  // The new image must not inherit the display connection, sockets or this
  // worker thread's blocked signals.
  ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
  ::execv(executable_.c_str(), argv.data());
  throw std::runtime_error(support::os_error_text(errno));
}

}  // namespace pellow
