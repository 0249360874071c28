/*
 * Starts Xvfb as a child process and learns its display number through a pipe. The constructor
 * reports failures in error_ instead of throwing, so callers check running() first.
 */
#include "xvfb_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace pellow::testing {

XvfbServer::XvfbServer() {
  int fds[2];
  if (pipe(fds) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // Xvfb writes its display number to this descriptor once it accepts clients.
  const std::string fd_text = std::to_string(fds[1]);
  std::vector<const char*> argv = {"Xvfb",    "-displayfd", fd_text.c_str(), "-nolisten", "tcp", "-noreset",
                                   "-screen", "0",          "640x480x24",    nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, an Xvfb that exits early ends the pipe, and the read loop stops
  // instead of waiting for its timeout.
  close(fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(fds[0]);
    error_ = std::string("cannot start Xvfb (package xvfb): ") + std::strerror(spawned);
    return;
  }

  std::string number;
  pollfd watch{fds[0], POLLIN, 0};
  // Reads up to the newline, so "99\n" becomes ":99". The 20 seconds apply to each byte.
  while (poll(&watch, 1, 20000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // pid_ stays set here, so running() is false but the destructor still stops the child.
  if (number.empty()) {
    error_ = "Xvfb started but never reported a display number";
    return;
  }
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  // Also keeps kill from being called with -1, which would signal every process it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace pellow::testing
