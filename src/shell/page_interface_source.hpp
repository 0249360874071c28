#pragma once

namespace pellow {
// The script that defines window.deskHost in the application's pages.
const char* page_interface_source();
}  // namespace pellow
