#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/media_store.hpp"

namespace pellow::share {

// Standard Base64 (with "=" padding) of a bundle attachment to its bytes;
// none for text that is not Base64.
std::optional<std::vector<std::uint8_t>> decode_attachment_data(std::string_view base64_text);

// Saves the audio of a bundle attachment, given as its Base64 text exactly
// as the bundle carries it, as a new media file of `kind`. The text crosses
// the bridge as one string (not one JSON number per byte) and is decoded
// here. Throws ShareError for empty or malformed data, StoreError when the
// file cannot be written.
store::SaveMediaAssetResponse save_attachment_media(std::string_view kind, std::string_view file_name,
                                                    std::string_view base64_text);

}  // namespace pellow::share
