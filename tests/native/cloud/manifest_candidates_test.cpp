/*
 * Pins down the places where the manifest is looked for, and their order, as computed from three
 * optional root folders that need not exist. The order matters because the reader takes the first
 * regular file in the list.
 */
#include "cloud/manifest_candidates.hpp"

#include <gtest/gtest.h>

namespace pellow::cloud {
namespace {

std::vector<std::string> texts(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(p.string());
  return out;
}

TEST(ManifestCandidates, EveryRootInItsOrder) {
  // The first root gives four candidates. The second gives three, the last of them in its parent's
  // docs folder. The third gives seven, the last two through its parent, so /opt/desk/bin leads to
  // /opt/desk/Resources. `_up_` is a literal folder name, not a step upwards.
  const ManifestRoots roots{"/app/res", "/home/u/work", "/opt/desk/bin"};
  EXPECT_EQ(texts(manifest_candidates(roots)), (std::vector<std::string>{
                                                   "/app/res/manifest.encrypted",
                                                   "/app/res/docs/manifest.encrypted",
                                                   "/app/res/_up_/manifest.encrypted",
                                                   "/app/res/_up_/docs/manifest.encrypted",
                                                   "/home/u/work/docs/manifest.encrypted",
                                                   "/home/u/work/manifest.encrypted",
                                                   "/home/u/docs/manifest.encrypted",
                                                   "/opt/desk/bin/manifest.encrypted",
                                                   "/opt/desk/bin/_up_/manifest.encrypted",
                                                   "/opt/desk/bin/_up_/docs/manifest.encrypted",
                                                   "/opt/desk/bin/resources/manifest.encrypted",
                                                   "/opt/desk/bin/resources/docs/manifest.encrypted",
                                                   "/opt/desk/Resources/manifest.encrypted",
                                                   "/opt/desk/Resources/docs/manifest.encrypted",
                                               }));
}

TEST(ManifestCandidates, RootsThatDidNotResolveOrHaveNoParentDropTheirCandidates) {
  EXPECT_TRUE(manifest_candidates({}).empty());
  // "/" has no parent, so the second root loses its one candidate there and keeps two.
  EXPECT_EQ(texts(manifest_candidates({std::nullopt, "/", std::nullopt})),
            (std::vector<std::string>{"/docs/manifest.encrypted", "/manifest.encrypted"}));
  // The third root loses the two candidates under its parent's Resources: 7 - 2 = 5.
  EXPECT_EQ(manifest_candidates({std::nullopt, std::nullopt, "/"}).size(), 5u);
}

}  // namespace
}  // namespace pellow::cloud
