#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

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
  // `download_deadline` bounds the whole archive download, however steadily
  // a server drips its bytes.
  Updater(UpdaterSetup setup, std::string current_version,
          std::chrono::seconds download_deadline = kDefaultDownloadDeadline);

  static constexpr std::chrono::seconds kDefaultDownloadDeadline{30 * 60};

  // The first endpoint that answers a readable manifest decides; none when
  // its release is not newer than the running one.
  std::optional<AvailableUpdate> check() const;

  MinisignPublicKey public_key() const;

  // Streams the archive into a working folder beside the installation (never
  // whole in memory; `on_piece` runs before each piece is written), checks
  // its signature, unpacks it there and swaps it in. Nothing of the
  // installation changes for an archive that does not verify, and the
  // working folder is removed whatever happens.
  void download_and_install(const AvailableUpdate& update, const MinisignPublicKey& key,
                            const std::filesystem::path& install_root, const DownloadPieceHandler& on_piece,
                            const std::function<void()>& on_finished) const;

 private:
  UpdaterSetup setup_;
  std::string current_version_;
  std::string user_agent_;
  std::chrono::seconds download_deadline_;
};

}  // namespace pellow
