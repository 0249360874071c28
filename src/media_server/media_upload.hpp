#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "media_server/media_response.hpp"
#include "media_server/request_head.hpp"

namespace pellow {

// The page hands the native side a file's bytes as the body of one request:
// "PUT /<secret>/upload?kind=<kind>&name=<percent-encoded file name>" from
// the page's own origin, with a Content-Length of at most the store's media
// file limit. The body goes straight into a staged file in the kind's media
// folder and is named there by the store's rules; the answer is
// {"mediaPath", "filePath"}, or {"error"} with the store's text.
bool is_upload_request(const RequestHead& request, const MediaRoute& route);

// Reads up to `size` bytes of the body: the count, 0 when the peer closed,
// below 0 on a failure or a time-out.
using BodyReader = std::function<ssize_t(char* buffer, std::size_t size)>;
// Sends an interim "100 Continue" to a client that waits for one.
using ContinueSender = std::function<bool()>;

// The whole exchange of one upload request (the preflight included). Every
// answer closes the connection. When the body breaks off nothing is kept.
MediaResponse receive_upload(const RequestHead& request, const MediaRoute& route, const BodyReader& read_body,
                             const ContinueSender& send_continue);

}  // namespace pellow
