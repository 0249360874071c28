/*
 * Collects the process's root folders, then expands them into an ordered list of manifest paths.
 * Nothing is checked for existence here, and with no root resolved the list is empty.
 */
#include "cloud/manifest_candidates.hpp"

#include "config/app_dirs.hpp"

namespace pellow::cloud {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> parent_of(const fs::path& dir) {
  const fs::path parent = dir.parent_path();
  // The parent of "/" is "/" itself, and a one-part relative path such as "docs" has an empty
  // parent; both mean there is no folder above to try.
  if (parent.empty() || parent == dir) return std::nullopt;
  return parent;
}

}  // namespace

ManifestRoots current_manifest_roots() {
  ManifestRoots roots;
  roots.resource_dir = resource_dir();
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // A working folder that cannot be determined, for example because it was deleted, leaves this
  // root unset instead of throwing.
  if (!ec) roots.working_dir = cwd;
  roots.executable_dir = executable_dir();
  return roots;
}

std::vector<fs::path> manifest_candidates(const ManifestRoots& roots) {
  std::vector<fs::path> folders;
  if (const auto& r = roots.resource_dir) {
    folders.insert(folders.end(), {*r, *r / "docs", *r / "_up_", *r / "_up_" / "docs"});
  }
  if (const auto& c = roots.working_dir) {
    folders.insert(folders.end(), {*c / "docs", *c});
    if (const auto parent = parent_of(*c)) folders.push_back(*parent / "docs");
  }
  if (const auto& e = roots.executable_dir) {
    folders.insert(folders.end(), {*e, *e / "_up_", *e / "_up_" / "docs", *e / "resources", *e / "resources" / "docs"});
    if (const auto parent = parent_of(*e))
      folders.insert(folders.end(), {*parent / "Resources", *parent / "Resources" / "docs"});
  }
  std::vector<fs::path> candidates;
  candidates.reserve(folders.size());
  for (const auto& folder : folders) candidates.push_back(folder / kManifestFileName);
  return candidates;
}

}  // namespace pellow::cloud
