/*
 * Runs the real minisign command and a Python HTTP server for the update tests. Keys and
 * signatures pass through files that the command writes and the helpers read back; the server is a
 * child process that reports its port through a pipe and lives as long as its UpdateServer object.
 */
#include "update_test_env.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace pellow::testing {

void write_file(const fs::path& path, const std::string& content, fs::perms perms) {
  test_support::write_file(path, content);
  // Set explicitly, so the umask has no say.
  fs::permissions(path, perms);
}

std::string base64(const std::string& bytes) {
  // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock adds:
  // 5 bytes need 8 + 1, and the resize below drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

void run(const std::string& command_line) {
  const int status = std::system(command_line.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command_line;
}

std::string quoted(const fs::path& path) {
  std::string out(1, '\'');
  out.append(path.string()).push_back('\'');
  return out;
}

MinisignKey::MinisignKey(const fs::path& folder) : pub_(folder / "key.pub"), sec_(folder / "key.sec") {
  // -W leaves the secret key without a password, so signing never prompts.
  run("minisign -G -W -p " + quoted(pub_) + " -s " + quoted(sec_) + " >/dev/null");
}

std::string MinisignKey::pubkey_setting() const { return base64(read_file(pub_)); }

std::string MinisignKey::sign(const fs::path& file, bool legacy) const {
  const fs::path sig = file.string() + ".minisig";
  // An old signature must not be read back as the new one.
  fs::remove(sig);
  run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + quoted(sec_) + " -m " + quoted(file) + " -x " +
      quoted(sig) + " -t 'release for the tests' >/dev/null");
  return read_file(sig);
}

UpdateServer::UpdateServer(const fs::path& root) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(TEST_PYTHON, TEST_PYTHON, UPDATE_SERVER_SCRIPT, root.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  FILE* f = ::fdopen(out[0], "r");
  // Blocks until the port arrives, so url() is usable once the constructor returns.
  if (!f || std::fscanf(f, "%d", &port_) != 1) throw std::runtime_error("the test server did not start");
  std::fclose(f);
}

UpdateServer::~UpdateServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string UpdateServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace pellow::testing
