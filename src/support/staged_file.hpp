#pragma once
#include <cstddef>
#include <filesystem>

namespace pellow::support {

// Throws the caller's own error for an errno value, so that a failure reads
// the way that subsystem's commands answer it.
using SystemFailure = void (*)(int error_number);

// A file written in a folder without a visible name, then published under a
// name that must not exist yet. Until then nothing of it can be seen under
// any final name; a file never published is removed, so a crash or a failure
// never leaves a partial file under a final name.
class StagedFile {
 public:
  // Unnamed where the file system has unnamed files, else a hidden temporary
  // name in the folder.
  enum class Staging { Unnamed, HiddenName };

  // Every failure goes to `fail`, which must throw.
  StagedFile(std::filesystem::path dir, SystemFailure fail, Staging staging = Staging::Unnamed);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Writes every byte; answers the errno of a failure, 0 when none.
  int try_write(const void* data, std::size_t size) noexcept;
  void write(const void* data, std::size_t size);
  // Content and permission bits of another file.
  void copy_from(const std::filesystem::path& source);
  // Puts the content on the disk, before any name can point at it.
  void sync();
  // Names the file `name` in the folder (an absolute path in the folder works
  // too). False, and the file still unpublished, when that name is taken.
  // The file is closed then; a failure reported late by closing removes the
  // name again and fails.
  bool publish_as(const std::filesystem::path& name);

 private:
  [[noreturn]] void fail(int error_number) const;

  std::filesystem::path dir_;
  SystemFailure fail_;
  std::filesystem::path temp_path_;  // empty for an unnamed file
  int fd_ = -1;
  bool published_ = false;
};

}  // namespace pellow::support
