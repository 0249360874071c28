/*
 * Helpers for the share tests: listing a folder, running a program and catching its output,
 * decrypting a bundle with the Python script, hashing, and making repeatable test bytes.
 * Decryption goes through run_program and turns a non-zero status into an exception before the
 * output is parsed as JSON.
 */
#include "share_test_support.hpp"

#include <openssl/sha.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace pellow::share::testing {
namespace fs = std::filesystem;

std::vector<std::string> folder_entries(const fs::path& dir) {
  std::vector<std::string> names;
  // A directory iterator promises no order, so the names are sorted below to let tests compare
  // whole lists.
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string run_program(const std::vector<std::string>& argv, int& status) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // The parent has closed its write end by now; if it had not, the read loop would never see the
  // end of the output. Reading comes before waiting because a child that fills the pipe would
  // block and never exit.
  std::string out;
  char chunk[65536];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int wait_status = 0;
  ::waitpid(pid, &wait_status, 0);
  // A child ended by a signal gives -1, and one whose program could not be started gives 127.
  status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return out;
}

Json decrypt_with_python(const fs::path& bundle, const std::string& passphrase) {
  int status = 0;
  const std::string out = run_program({PELLOW_PYTHON, PELLOW_DECRYPT_SCRIPT, bundle.string(), passphrase}, status);
  if (status != 0) throw std::runtime_error("decrypt_bundle.py failed with status " + std::to_string(status));
  return Json::parse(out);
}

std::string sha256_hex(const std::string& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    // The high half of the byte comes first, so 0x4f becomes "4f".
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

std::string pseudo_random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

}  // namespace pellow::share::testing
