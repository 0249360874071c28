#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pellow::store {

// The user's configuration folder, or "." when the system reports none.
std::filesystem::path config_base_dir();

// The data folder "pellow-desk" under the user's configuration folder ("." when
// there is none). Computed anew at each use; creates nothing.
std::filesystem::path app_data_dir();
std::filesystem::path store_file();
std::filesystem::path backup_store_file();
std::filesystem::path media_root();

// The media sub-folders, one per kind of media, in creation order.
inline constexpr std::array<const char*, 4> kMediaSubfolderNames = {"sounds", "bgm", "recordings", "misc"};

// Creates the data folder, "media" and its four sub-folders. Answers the
// system's error text of the first failure.
std::optional<std::string> ensure_store_dirs();

// Data folders of earlier versions under the configuration folder, in the
// order their files are consulted, each path once.
std::vector<std::filesystem::path> legacy_app_data_dirs();

// The path as text with "\" turned into "/"; invalid UTF-8 becomes U+FFFD.
std::string normalize_path(const std::filesystem::path& path);

// The built-in clip and icon folders, searched among the candidate folders
// around the working folder, the resource folder and the executable.
std::optional<std::filesystem::path> builtin_music_root();
std::optional<std::filesystem::path> builtin_icons_root_dir();

}  // namespace pellow::store
