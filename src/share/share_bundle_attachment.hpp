#pragma once
#include <string>
#include <string_view>

#include "share/bundle_json_writer.hpp"

namespace pellow::share {

// One local audio file to carry in a bundle.
struct ShareBundleAttachment {
  std::string id;
  std::string kind;
  std::string source_path;
  std::string file_name;
  std::string mime_type;
};

inline constexpr std::string_view kAttachmentPathInvalidPrefix = "attachment path is invalid: ";

// Writes one attachment object {id, kind, fileName, mimeType, data}, the file
// at the trimmed source path streamed through Base64 into `data`. Throws
// ShareError: "attachment path is invalid: " and the path as given when it is
// blank or names nothing (or a pipe, device or socket), else the system's text of a failed open, read or
// write.
void write_share_bundle_attachment(BundleJsonWriter& out, const ShareBundleAttachment& attachment);

}  // namespace pellow::share
