#pragma once
#include <string>
#include <string_view>

namespace pellow::music {

// Every byte other than ASCII letters, digits, "-", ".", "_" and "~" becomes
// "%" and two upper-case hexadecimal digits (a space is "%20", never "+").
std::string percent_encode(std::string_view text);

}  // namespace pellow::music
