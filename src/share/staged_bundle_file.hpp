#pragma once
#include <array>
#include <filesystem>
#include <streambuf>

#include "support/staged_file.hpp"

namespace pellow::share {

// A bundle being written: a staged file in the target folder (no visible
// name until it is complete and published under a still free name) behind
// an 8192-byte write buffer, so that the JSON writer can stream into it.
class StagedBundleFile : public std::streambuf {
 public:
  static constexpr std::size_t kBufferBytes = 8192;

  using Staging = support::StagedFile::Staging;

  // Throws ShareError with the system's text when no file can be made there.
  explicit StagedBundleFile(const std::filesystem::path& dir, Staging staging = Staging::Unnamed);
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

  support::StagedFile file_;
  int write_error_ = 0;
  std::array<char, kBufferBytes> buffer_{};
};

}  // namespace pellow::share
