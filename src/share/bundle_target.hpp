#pragma once
#include <filesystem>
#include <string_view>

namespace pellow::share {

// Where a bundle named `file_name` goes in the folder `directory`, after the
// checks every bundle write makes, in this order: the trimmed folder text is
// not empty ("export directory is empty"), names an existing folder
// ("导出目录无效，请重新选择。"), and nothing, not even a dangling link, has
// the bundle's name there yet ("同名导出包已存在，请更换文件名或目录。").
// Throws ShareError with that text.
std::filesystem::path resolve_bundle_target(std::string_view directory, std::string_view file_name);

inline constexpr std::string_view kDirectoryEmptyText = "export directory is empty";
inline constexpr std::string_view kDirectoryInvalidText = "导出目录无效，请重新选择。";
inline constexpr std::string_view kTargetExistsText = "同名导出包已存在，请更换文件名或目录。";

}  // namespace pellow::share
