#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellow {

// A release version "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]", a leading "v"
// allowed; compared by precedence (build metadata ignored).
struct ReleaseVersion {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;
};

std::optional<ReleaseVersion> parse_release_version(std::string_view text);
// Negative, zero or positive as a precedes, equals or follows b.
int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b);

}  // namespace pellow
