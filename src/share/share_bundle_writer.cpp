/*
 * Writes a bundle into a chosen folder, either sealed from a manifest with attachments or from
 * ready content. Both ways check the target first, fill a staged file through a BundleJsonWriter,
 * then finish it and publish it under the target's name. The sealed way also enciphers the
 * manifest and reads the clock before the staged file is made.
 */
#include "share/share_bundle_writer.hpp"

#include <chrono>
#include <filesystem>

#include "share/bundle_target.hpp"
#include "share/manifest_cipher.hpp"
#include "share/share_error.hpp"
#include "share/staged_bundle_file.hpp"
#include "store/store_paths.hpp"

namespace pellow::share {
namespace fs = std::filesystem;

namespace {

std::string seconds_since_epoch_text() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // The sign is tested on the uncut count: half a second before 1970 is cast to 0 seconds and
  // would pass as valid.
  if (since.count() < 0) throw ShareError("the system clock reads a time before 1970");
  return std::to_string(seconds);
}

void write_package(BundleJsonWriter& out, const EncryptedShareManifest& sealed, const std::string& created_at,
                   const std::vector<ShareBundleAttachment>& attachments) {
  out.raw("{\"format\":");
  out.string(kShareBundleFormat);
  out.raw(",\"version\":2,\"createdAt\":");
  out.string(created_at);
  out.raw(",\"crypto\":{\"algorithm\":");
  out.string(sealed.algorithm);
  out.raw(",\"iterations\":" + std::to_string(sealed.iterations) + ",\"salt\":");
  out.string(sealed.salt);
  out.raw(",\"iv\":");
  out.string(sealed.iv);
  out.raw("},\"manifest\":");
  out.string(sealed.manifest);
  out.raw(",\"attachments\":[");
  // The comma goes before each element but the first, so no attachments give "[]" and two give a
  // single comma between them.
  bool first = true;
  for (const auto& attachment : attachments) {
    if (!first) out.raw(",");
    first = false;
    write_share_bundle_attachment(out, attachment);
  }
  out.raw("]}");
}

// Fills a staged file through `write` and gives it the target's name, which
// must still be free then: another writer may have taken it meanwhile.
template <typename Write>
std::string write_bundle_file(const fs::path& target, Write&& write) {
  StagedBundleFile file(target.parent_path());
  BundleJsonWriter out(file);
  write(out);
  // The buffer must be written out and synced before the name appears, or a reader could find a
  // partial bundle under it.
  file.finish();
  if (!file.publish_as(target)) throw ShareError(std::string(kTargetExistsText));
  return store::normalize_path(target);
}

}  // namespace

std::string save_share_bundle_package(const ShareBundlePackageRequest& request, std::string_view passphrase) {
  // A bad folder or a taken name is refused here, before the slow key derivation.
  const fs::path target = resolve_bundle_target(request.directory, request.file_name);
  // Everything that can fail without a file comes first.
  const EncryptedShareManifest sealed = encrypt_share_manifest(request.manifest_json, passphrase);
  const std::string created_at = seconds_since_epoch_text();
  return write_bundle_file(target,
                           [&](BundleJsonWriter& out) { write_package(out, sealed, created_at, request.attachments); });
}

std::string save_share_bundle(std::string_view directory, std::string_view file_name, std::string_view content) {
  const fs::path target = resolve_bundle_target(directory, file_name);
  // The content is neither parsed nor escaped; it goes into the file byte for byte.
  return write_bundle_file(target, [&](BundleJsonWriter& out) { out.raw(content); });
}

}  // namespace pellow::share
