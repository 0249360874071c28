#pragma once
#include <string>

namespace pellow {
// The script that defines window.deskHost in the application's pages.
const char* page_interface_source();
// The same, with the media server's base address filled in (empty: none).
std::string page_interface_script(const std::string& media_base_url);
}  // namespace pellow
