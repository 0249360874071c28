#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "share/share_bundle_attachment.hpp"

namespace pellow::share {

struct ShareBundlePackageRequest {
  std::string directory;
  std::string file_name;
  std::string manifest_json;
  std::vector<ShareBundleAttachment> attachments;
};

inline constexpr std::string_view kShareBundleFormat = "pellow-bundle-v2";

// Writes the enciphered bundle: the manifest sealed under a key derived from
// `passphrase`, every attachment streamed in. Answers the written file's path
// with "/" separators. Throws ShareError; on any failure no file is left
// under the bundle's name and nothing existing is replaced.
std::string save_share_bundle_package(const ShareBundlePackageRequest& request, std::string_view passphrase);

// Writes `content` unchanged as a bundle file, with the same checks and the
// same guarantees. Answers the path as above.
std::string save_share_bundle(std::string_view directory, std::string_view file_name, std::string_view content);

}  // namespace pellow::share
