#pragma once
#include <chrono>
#include <string>

#include "support/http_client.hpp"

namespace pellow::music {

using support::HttpClient;
using support::HttpReadError;
using support::HttpResponse;
using support::HttpSendError;

// The music service's client: the shared rules with the service's own
// deadline per request (connection, head and body) and up to 10 redirects.
// The client's first connection, to the service, decides how far inside the
// network the audio links and their redirects may lead. Throws
// std::runtime_error with the HTTP library's message when no client can be
// made.
HttpClient make_client(std::chrono::milliseconds timeout,
                       support::AddressClassifier classify = support::classify_address);

// "404 Not Found"; the bare number for a code without a standard phrase.
std::string status_with_reason(long status);

}  // namespace pellow::music
