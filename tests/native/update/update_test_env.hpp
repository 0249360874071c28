#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "file_content.hpp"
#include "temp_folder.hpp"

namespace pellow::testing {

namespace fs = std::filesystem;

using TempDir = test_support::TempFolder;
using test_support::read_file;

// Writes the file and gives it `perms`.
void write_file(const fs::path& path, const std::string& content, fs::perms perms = fs::perms(0644));
std::string base64(const std::string& bytes);
// Runs a shell command line; fails the test when it does not exit with 0.
void run(const std::string& command_line);
std::string quoted(const fs::path& path);

// A key pair made by the real minisign command, without a password.
class MinisignKey {
 public:
  explicit MinisignKey(const fs::path& folder);
  // The setting's form: the Base64 of the whole ".pub" file.
  std::string pubkey_setting() const;
  // The ".minisig" text for `file`: prehashed ("ED") unless legacy ("Ed").
  std::string sign(const fs::path& file, bool legacy = false) const;

 private:
  fs::path pub_, sec_;
};

// update_server.py on 127.0.0.1 serving one folder.
class UpdateServer {
 public:
  explicit UpdateServer(const fs::path& root);
  ~UpdateServer();
  std::string url(const std::string& path) const;  // path starts with "/"

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace pellow::testing
