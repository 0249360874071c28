#pragma once
#include <filesystem>

#include "temp_folder.hpp"

// A fresh folder for one test with the working folder pointed into it; the
// working folder is put back afterwards.
class TestFolder {
 public:
  TestFolder() : root(folder_.path()) {
    std::filesystem::create_directories(root / "work");
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root / "work");
  }
  ~TestFolder() { std::filesystem::current_path(old_cwd_); }

 private:
  pellow::test_support::TempFolder folder_{"pellow-app"};

 public:
  const std::filesystem::path root;

 private:
  std::filesystem::path old_cwd_;
};
