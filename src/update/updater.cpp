/*
 * Finds a newer release and installs it. check takes the first readable manifest among the
 * endpoints and compares versions; its result goes to download_and_install together with a key
 * from public_key. There the archive is written to a work folder, verified, unpacked and swapped
 * in, in that order, so a failure before the swap comes before any installed file is replaced.
 */
#include "update/updater.hpp"

#include <fcntl.h>

#include <cerrno>

#include "support/system_error_text.hpp"
#include "update/archive_unpacker.hpp"
#include "update/file_write.hpp"
#include "update/http_download.hpp"
#include "update/install_swap.hpp"
#include "update/release_version.hpp"
#include "update/update_error.hpp"
#include "update/work_folder.hpp"

namespace pellow {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxManifestBytes = 1 << 20;
constexpr std::uint64_t kMaxArchiveBytes = 1ull << 30;

std::string fetch_text(const std::string& url, const std::string& user_agent) {
  std::string text;
  HttpDownloadLimits limits;
  // The limits on time and size keep a slow or endless answer from holding up the next endpoint.
  limits.total_timeout_seconds = 30;
  limits.max_bytes = kMaxManifestBytes;
  http_download(url, user_agent, limits, [&text](std::span<const std::uint8_t> piece, std::optional<std::uint64_t>) {
    text.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  });
  return text;
}

}  // namespace

// user_agent_ is built from the member, as the parameter has been moved from by then;
// current_version_ must therefore be declared before it.
Updater::Updater(UpdaterSetup setup, std::string current_version, std::chrono::seconds download_deadline)
    : setup_(std::move(setup)),
      current_version_(std::move(current_version)),
      user_agent_("pellow-desk/" + current_version_),
      download_deadline_(download_deadline) {}

std::optional<AvailableUpdate> Updater::check() const {
  const auto current = parse_release_version(current_version_);
  if (!current) throw UpdateError("the running version is not a release version: " + current_version_);

  std::optional<ReleaseManifest> manifest;
  std::string last_failure;
  for (const auto& endpoint : setup_.endpoints) {
    try {
      manifest = parse_release_manifest(fetch_text(endpoint, user_agent_), current_platform_key());
      // The first readable manifest settles it; later endpoints are fallbacks and are not asked
      // for a newer version.
      break;
    } catch (const UpdateError& e) {
      last_failure = e.what();
    }
  }
  if (!manifest) throw UpdateError("no endpoint answered a release manifest: " + last_failure);

  const auto offered = parse_release_version(manifest->version);
  if (!offered) throw UpdateError("the release manifest's version is not a release version: " + manifest->version);
  // An equal or older offer is no update: 1.2.9 is not offered to a running 1.3.0. The archive is
  // tested after this, so its absence matters just for a newer release.
  if (compare_release_versions(*offered, *current) <= 0) return std::nullopt;
  if (!manifest->archive) throw UpdateError("the release manifest offers no archive for " + current_platform_key());
  return AvailableUpdate{manifest->version, manifest->notes, manifest->pub_date, *manifest->archive};
}

MinisignPublicKey Updater::public_key() const { return parse_minisign_public_key(setup_.pubkey); }

void Updater::download_and_install(const AvailableUpdate& update, const MinisignPublicKey& key,
                                   const fs::path& install_root, const DownloadPieceHandler& on_piece,
                                   const std::function<void()>& on_finished) const {
  WorkFolder work(install_root);
  const fs::path archive = work.path() / "archive";
  {
    // O_EXCL makes an existing entry of that name an error instead of writing into it.
    support::FileDescriptor fd(::open(archive.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw UpdateError("cannot create " + archive.string() + ": " + support::os_error_text(errno));
    HttpDownloadLimits limits;
    limits.max_bytes = kMaxArchiveBytes;
    limits.total_timeout_seconds = static_cast<long>(download_deadline_.count());
    http_download(update.archive.url, user_agent_, limits,
                  [&](std::span<const std::uint8_t> piece, std::optional<std::uint64_t> length) {
                    on_piece(piece.size(), length);
                    write_all(fd.get(), piece.data(), piece.size(), archive);
                  });
    // Closed before the signature check, which opens the file again by its path.
    sync_and_close(fd, archive);
  }
  on_finished();

  // Must stay ahead of unpacking: until it returns, the archive's content is unverified.
  verify_minisign_signature_of_file(archive, update.archive.signature, key);
  const fs::path staged = work.path() / "new";
  // Both folders lie in the work folder because the swap renames files and needs them on the
  // install root's file system.
  const fs::path keep = work.path() / "old";
  for (const auto& folder : {staged, keep}) {
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) throw UpdateError("cannot prepare the update in " + folder.string() + ": " + ec.message());
  }
  const auto files = unpack_update_archive(archive, staged);
  install_staged_files(install_root, staged, keep, files);
}

}  // namespace pellow
