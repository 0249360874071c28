/*
 * Runs the start-up folder set-up against a temporary tree and checks both the exact lines printed
 * and what the scope then resolves. Environment variables steer the configuration and resource
 * lookups into that tree, away from the user's own folders.
 */
#include "app/setup_asset_access.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_folder.hpp"

namespace pellow {
namespace {
namespace fs = std::filesystem;

struct SetupFixture : ::testing::Test {
  TestFolder folder;
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (folder.root / "config").c_str(), 1);
    setenv("PELLOW_RESOURCE_DIR", (folder.root / "resources").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("PELLOW_RESOURCE_DIR");
  }
};

TEST_F(SetupFixture, WithoutIconsOneLineAndTheMediaFolderIsCreatedAndAllowed) {
  LocalFileScope scope;
  std::ostringstream out;
  setup_asset_access(scope, out);
  // Comparing the whole output also proves that nothing is printed about the media folder.
  EXPECT_EQ(out.str(), "Icons directory not found\n");
  const fs::path media = folder.root / "config" / "pellow-desk" / "media";
  EXPECT_TRUE(fs::is_directory(media / "sounds"));
  // The file is written after the folder was allowed, so the scope must check files at the time of
  // the request.
  std::ofstream(media / "sounds" / "a.mp3") << "x";
  EXPECT_TRUE(scope.resolve(media / "sounds" / "a.mp3"));
}

TEST_F(SetupFixture, FoundFoldersAreAllowedWithTheQuotedIconsLine) {
  fs::create_directories(folder.root / "work" / "ui" / "icons");
  fs::create_directories(folder.root / "work" / "ui" / "localsoundslib" / "music");
  std::ofstream(folder.root / "work" / "ui" / "icons" / "主持.png") << "png";
  std::ofstream(folder.root / "work" / "ui" / "localsoundslib" / "music" / "掌声.mp3") << "mp3";
  LocalFileScope scope;
  std::ostringstream out;
  setup_asset_access(scope, out);
  const std::string icons = (folder.root / "work" / "ui" / "icons").string();
  // Only the icons folder is reported; the sound library is allowed without a line.
  EXPECT_EQ(out.str(), "Allowing icons directory: \"" + icons + "\"\nSuccessfully allowed icons directory\n");
  EXPECT_TRUE(scope.resolve(folder.root / "work" / "ui" / "icons" / "主持.png"));
  EXPECT_TRUE(scope.resolve(folder.root / "work" / "ui" / "localsoundslib" / "music" / "掌声.mp3"));
}

TEST_F(SetupFixture, AnIconsFileThatCannotBeAllowedIsReportedAndStartUpGoesOn) {
  fs::create_directories(folder.root / "work" / "ui");
  // A plain file named icons exists but is no directory, which makes allowing it fail.
  std::ofstream(folder.root / "work" / "ui" / "icons") << "not a folder";
  LocalFileScope scope;
  std::ostringstream out;
  setup_asset_access(scope, out);
  const std::string text = out.str();
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(text.rfind("Allowing icons directory: ", 0), 0u) << text;
  EXPECT_NE(text.find("\nFailed to allow icons directory: \""), std::string::npos) << text;
}

}  // namespace
}  // namespace pellow
