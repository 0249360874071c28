/*
 * Registers the commands that read the cloud manifest, download a cloud sound and cancel a running
 * download. Download and cancel share one DownloadCancellation registry, kept alive by the
 * shared_ptr in both handlers. The download runs on the network workers and is handed its cancel
 * flag, while the cancel runs on the main thread, so it does not queue behind the download it is
 * meant to stop.
 */
#include "cloud/cloud_commands.hpp"

#include <memory>

#include "cloud/download_cancellation.hpp"
#include "cloud/manifest_candidates.hpp"
#include "cloud/manifest_reader.hpp"

namespace pellow {
namespace {

const RecordShape& download_cloud_media_request_shape() {
  static const RecordShape shape{
      "DownloadCloudMediaRequest",
      {FieldShape{"downloadId", FieldKind::String}, FieldShape{"url", FieldKind::String},
       FieldShape{"kind", FieldKind::String}, FieldShape{"filename", FieldKind::String},
       FieldShape{"stallMs", FieldKind::U64, true}, FieldShape{"deadlineMs", FieldKind::U64, true}}};
  return shape;
}

std::optional<std::chrono::milliseconds> optional_ms(const Record& request, std::string_view field) {
  const auto value = request.unsigned_number(field);
  if (!value) return std::nullopt;
  // The cap of 2^31 ms, about 25 days, is applied before the cast, so a huge unsigned value cannot
  // turn negative: 5000000000 becomes 2147483648.
  return std::chrono::milliseconds(
      static_cast<std::chrono::milliseconds::rep>(std::min<std::uint64_t>(*value, 1u << 31)));
}

// The page may be gone or reloading; the download goes on without it.
void emit_quietly(EventSink& events, const Json& payload) {
  try {
    events.emit(kCloudDownloadProgressEvent, payload);
  } catch (...) {
  }
}

// The download's own id stays registered while it runs, whatever way it ends.
class RunningDownload {
 public:
  RunningDownload(cloud::DownloadCancellation& registry, std::string id)
      : registry_(registry), id_(std::move(id)), flag_(registry.begin(id_)) {}
  ~RunningDownload() { registry_.end(id_); }
  // A copy would end the same registration twice.
  RunningDownload(const RunningDownload&) = delete;
  RunningDownload& operator=(const RunningDownload&) = delete;
  const std::atomic<bool>& cancelled() const { return *flag_; }

 private:
  cloud::DownloadCancellation& registry_;
  // Must stay declared before flag_, whose initializer passes id_ to begin.
  std::string id_;
  cloud::DownloadCancellation::Flag flag_;
};

}  // namespace

void register_cloud_commands(CommandTable& table, EventSink& events, const cloud::CloudDownloadLimits& limits) {
  table.add("read_cloud_manifest_encrypted", CommandThread::Main, [](CommandArgs&) {
    return Json(cloud::read_manifest_text(cloud::manifest_candidates(cloud::current_manifest_roots())));
  });

  auto downloads = std::make_shared<cloud::DownloadCancellation>();
  // events is captured by reference and must outlive the handler and its running downloads; limits
  // is copied, because the caller's may be a temporary default argument.
  table.add("download_cloud_media", CommandThread::Network, [downloads, &events, limits](CommandArgs& args) {
    Record request = args.request(download_cloud_media_request_shape());
    const std::string id = request.text("downloadId");
    cloud::CloudDownloadRequest download{request.text("url"), request.text("kind"), request.text("filename"),
                                         optional_ms(request, "stallMs"), optional_ms(request, "deadlineMs")};
    // Created after the arguments have been read, so an argument error registers nothing, and
    // before the transfer, so a cancel can find the id from the start.
    const RunningDownload running(*downloads, id);
    const auto saved = cloud::download_cloud_media(
        download, limits, running.cancelled(),
        [&events, &id](std::uint64_t received, std::optional<std::uint64_t> length) {
          emit_quietly(events, Json{{"downloadId", id},
                                    {"received", received},
                                    {"contentLength", length ? Json(*length) : Json(nullptr)}});
        });
    return Json{{"mediaPath", saved.media_path}, {"filePath", saved.file_path}};
  });

  table.add("cancel_cloud_download", CommandThread::Main, [downloads](CommandArgs& args) {
    downloads->cancel(args.text("downloadId"));
    return Json(nullptr);
  });
}

}  // namespace pellow
