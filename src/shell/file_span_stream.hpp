#pragma once
#include <gio/gio.h>

#include <cstdint>
#include <memory>

#include "media_server/media_response.hpp"

namespace pellow {

// A stream of one span of an open file, read piece by piece as the web view
// asks, so a response never holds the file in memory.
GInputStream* file_span_stream_new(std::shared_ptr<OpenFile> file, std::uint64_t first, std::uint64_t length);

}  // namespace pellow
