#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bridge/command_error.hpp"
#include "store/media_store.hpp"
#include "support/address_class.hpp"

namespace pellow::cloud {

// What a cloud download may take: the same for every caller, except that a
// caller may ask for a shorter stall limit or deadline.
struct CloudDownloadLimits {
  std::uint64_t max_bytes = 50ull * 1024 * 1024;
  // No byte for this long fails the download; it is also the stretch over
  // which the speed floor is measured.
  std::chrono::milliseconds stall{std::chrono::seconds(30)};
  // Over any stretch of the stall limit, at least this many bytes a second
  // on average: a server that sends a byte now and then fails in bounded time.
  std::uint64_t min_bytes_per_second = 2048;
  std::chrono::milliseconds deadline{std::chrono::minutes(30)};
  std::chrono::milliseconds progress_interval{200};
  support::AddressClassifier classify = support::classify_address;
};

struct CloudDownloadRequest {
  std::string url;
  std::string kind;                                   // media kind: "cloud" lands in "misc"
  std::string filename;                               // the stored name's last part, cleaned by the store
  std::optional<std::chrono::milliseconds> stall;     // only a shorter one applies
  std::optional<std::chrono::milliseconds> deadline;  // only a shorter one applies
};

// A refused or failed cloud download; the text is Chinese and is answered
// to the page as it stands.
class CloudDownloadError : public CommandError {
 public:
  using CommandError::CommandError;
};

// received, and the length the server declared.
using CloudDownloadProgress = std::function<void(std::uint64_t, std::optional<std::uint64_t>)>;

// Fetches the address straight into a media file of the kind. Only a whole
// 200 answer that is not a web page and holds at least one byte, no more
// than the cap and exactly as many as it declared, is kept; every other
// outcome, a cancel included, leaves no file. Throws CloudDownloadError.
store::SaveMediaAssetResponse download_cloud_media(const CloudDownloadRequest& request,
                                                   const CloudDownloadLimits& limits,
                                                   const std::atomic<bool>& cancelled,
                                                   const CloudDownloadProgress& on_progress);

}  // namespace pellow::cloud
