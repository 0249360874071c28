#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder for one test, with the working folder and the environment
// pointed into it; everything is put back afterwards.
class TestFolder {
 public:
  TestFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("pellow-app-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "work");
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(root / "work");
  }
  ~TestFolder() {
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;

 private:
  std::filesystem::path old_cwd;
};
