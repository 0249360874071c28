#pragma once
#include <cstddef>
#include <string_view>

namespace pellow::support {

// How many leading bytes of a body tell a web page from a media file.
inline constexpr std::size_t kLeadingBytesForPageCheck = 64;

// An answer a server gives instead of a file: its content type names a web
// page ("text/html", "application/xhtml+xml", any parameters ignored).
bool is_web_page_type(std::string_view content_type);

// The leading bytes of a body read as the start of a web page: after
// optional white space and a UTF-8 byte-order mark, "<!doctype", "<html",
// "<head", "<body", "<script" or "<title" in any letter case.
bool starts_like_web_page(std::string_view leading);

}  // namespace pellow::support
