#pragma once
#include <filesystem>
#include <optional>

namespace pellow {

// Fails with the read-only text when the installation folder does not take
// a new file; passes when there is no known folder. Tries a real write,
// because permission bits alone say nothing for root or a read-only mount.
void ensure_update_target_is_writable(const std::optional<std::filesystem::path>& install_root);

extern const char* const kReadOnlyInstallText;

}  // namespace pellow
