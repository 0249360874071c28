#pragma once
#include "bridge/command_table.hpp"
#include "bridge/event_sink.hpp"
#include "cloud/cloud_download.hpp"

namespace pellow {

// The event that reports a running cloud download: {downloadId, received,
// contentLength (null when the server declared none)}, at most every few
// hundred milliseconds.
inline constexpr const char* kCloudDownloadProgressEvent = "cloud-download-progress";

// Adds read_cloud_manifest_encrypted, which looks for the file anew at each
// call; download_cloud_media, which fetches a cloud sound into the media
// folder; and cancel_cloud_download.
void register_cloud_commands(CommandTable& table, EventSink& events,
                             const cloud::CloudDownloadLimits& limits = cloud::CloudDownloadLimits{});

}  // namespace pellow
