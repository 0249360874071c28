#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace pellow::test_support {

// A fresh folder under the temporary folder for one test, removed with all it
// holds; folders a test left unwritable are opened again first.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "pellow-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `content` to `name` inside the folder (parents created); answers its path.
  std::filesystem::path write(const std::string& name, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

}  // namespace pellow::test_support
