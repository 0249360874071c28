#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "update/minisign_verifier.hpp"
#include "update/release_manifest.hpp"
#include "update/updater_setup.hpp"

namespace pellow {

// A newer release offered for this platform.
struct AvailableUpdate {
  std::string version;
  std::optional<std::string> notes;
  std::optional<ReleaseDate> pub_date;
  ReleaseManifest::Archive archive;
};

using DownloadPieceHandler = std::function<void(std::size_t piece_length, std::optional<std::uint64_t> content_length)>;

// Fetches the release manifest, downloads the archive, checks its signature
// and installs it. Every method throws UpdateError with its reason.
class Updater {
 public:
  Updater(UpdaterSetup setup, std::string current_version);

  // The first endpoint that answers a readable manifest decides; none when
  // its release is not newer than the running one.
  std::optional<AvailableUpdate> check() const;

  MinisignPublicKey public_key() const;

  // The archive's bytes; `on_piece` runs before each piece is kept.
  std::vector<std::uint8_t> download(const AvailableUpdate& update, const DownloadPieceHandler& on_piece,
                                     const std::function<void()>& on_finished) const;

  // Checks the signature first: nothing touches the disk for an archive that
  // does not verify. Then unpacks beside the installation and swaps it in.
  void install(const AvailableUpdate& update, std::span<const std::uint8_t> archive, const MinisignPublicKey& key,
               const std::filesystem::path& install_root) const;

 private:
  UpdaterSetup setup_;
  std::string current_version_;
  std::string user_agent_;
};

}  // namespace pellow
