/*
 * Creates a uniquely named temporary folder and removes it with its content on destruction.
 */
#include "temp_folder.hpp"

#include <stdlib.h>

#include <stdexcept>

#include "file_content.hpp"

namespace pellow::test_support {
namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner rights are restored before the iterator steps into a folder, since remove_all could not
  // empty one that a test had locked.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

fs::path TempFolder::write(const std::string& name, const std::string& content) const {
  const fs::path file = path_ / name;
  write_file(file, content);
  return file;
}

}  // namespace pellow::test_support
