#pragma once
#include <array>
#include <filesystem>
#include <streambuf>

namespace pellow::share {

// A bundle being written: a file in the target folder that has no visible
// name until it is complete, behind an 8192-byte write buffer. Only
// publish_as() gives it a name, and only a name that is still free; a file
// never published is removed, so a failed export leaves nothing behind and
// never a cut-off bundle under its final name.
class StagedBundleFile : public std::streambuf {
 public:
  static constexpr std::size_t kBufferBytes = 8192;

  // Unnamed where the file system has unnamed files, else a hidden
  // temporary name in the folder.
  enum class Staging { Unnamed, HiddenName };

  // Throws ShareError with the system's text when no file can be made there.
  explicit StagedBundleFile(const std::filesystem::path& dir, Staging staging = Staging::Unnamed);
  ~StagedBundleFile() override;
  StagedBundleFile(const StagedBundleFile&) = delete;
  StagedBundleFile& operator=(const StagedBundleFile&) = delete;

  // The errno of the first failed write through the buffer, 0 when none.
  int write_error() const { return write_error_; }

  // Writes out the buffer and makes the content durable. Throws ShareError.
  void finish();
  // Names the finished file `target` (in the same folder); false, and the
  // file still unnamed, when that name is taken by now. Throws ShareError.
  bool publish_as(const std::filesystem::path& target);

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool drain();
  bool write_through(const char* data, std::size_t size);

  std::filesystem::path dir_;
  std::filesystem::path temp_path_;  // empty while the file has no name at all
  int fd_ = -1;
  int write_error_ = 0;
  bool published_ = false;
  std::array<char, kBufferBytes> buffer_{};
};

}  // namespace pellow::share
