#pragma once
#include <string>
#include <string_view>

namespace pellow {

// 32 random hexadecimal digits from the system's secure random source, made
// once per run and put into every media address.
std::string make_run_secret();

// Compares in a time that does not depend on where the texts differ.
bool secrets_match(std::string_view expected, std::string_view given);

}  // namespace pellow
