#pragma once
#include <filesystem>
#include <optional>
#include <vector>

namespace pellow::cloud {

inline constexpr const char* kManifestFileName = "manifest.encrypted";

// The folders the manifest may sit in; one that did not resolve only drops its candidates.
struct ManifestRoots {
  std::optional<std::filesystem::path> resource_dir;
  std::optional<std::filesystem::path> working_dir;
  std::optional<std::filesystem::path> executable_dir;
};

// The roots of this process: the resource folder, the working folder and the executable's folder.
ManifestRoots current_manifest_roots();

// Every place the manifest file is looked for, in the order they are tried:
// the resource folder and its "docs", "_up_" and "_up_/docs"; the working
// folder's "docs", itself and its parent's "docs"; the executable's folder,
// its "_up_", "_up_/docs", "resources" and "resources/docs", and its parent's
// "Resources" and "Resources/docs".
std::vector<std::filesystem::path> manifest_candidates(const ManifestRoots& roots);

}  // namespace pellow::cloud
