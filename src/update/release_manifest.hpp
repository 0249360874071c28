#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "update/release_date.hpp"

namespace pellow {

// One release as the manifest "latest.json" describes it:
// {"version", "notes"?, "pub_date"?, "platforms": {"linux-x86_64": {"url", "signature"}}}
// where the signature is the ".minisig" text or its Base64.
struct ReleaseManifest {
  std::string version;
  std::optional<std::string> notes;
  std::optional<ReleaseDate> pub_date;
  struct Archive {
    std::string url;
    std::string signature;
  };
  std::optional<Archive> archive;  // this platform's, when listed
};

// Throws UpdateError for text that is not such a manifest.
ReleaseManifest parse_release_manifest(std::string_view json_text, const std::string& platform_key);

// The manifest key of the platform this program was built for.
std::string current_platform_key();

}  // namespace pellow
