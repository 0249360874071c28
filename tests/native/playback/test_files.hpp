#pragma once
#include <string>

namespace pellow::test {

// A fresh folder under the temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// What coreutils base64 prints for the file, without line breaks.
std::string coreutils_base64(const std::string& file_path);

std::string every_byte_value();
std::string random_bytes(std::size_t size, unsigned seed);

}  // namespace pellow::test
