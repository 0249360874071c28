#pragma once
#include <string>

namespace pellow {
// The script that defines window.deskHost in the application's pages.
const char* page_interface_source();
// The same, with the media server's streaming base and upload address filled
// in (empty: none).
std::string page_interface_script(const std::string& media_base_url, const std::string& media_upload_url);
}  // namespace pellow
