#pragma once
#include <filesystem>

namespace pellow::support {

// Atomically gives `from` the name `to` unless `to` already exists. Answers 0
// when renamed, EEXIST when the name was taken (nothing changed), else the
// errno of the failure.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

}  // namespace pellow::support
