#pragma once
#include <string>
#include <string_view>

namespace pellow::share {

// The file name a bundle is written under: the user's name trimmed, one
// ".pellow" ending (any case) dropped, made safe by the store's file-name
// rule, "pellow_music_backup" when nothing usable is left, then ".pellow".
std::string sanitize_bundle_file_name(std::string_view name);

}  // namespace pellow::share
