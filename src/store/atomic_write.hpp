#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace pellow::store {

// The temporary file used while `target` is written: its extension replaced by
// "json.tmp" (state.json -> state.json.tmp).
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// Replaces `target` with `text` so that at every moment, even after a crash or
// a power loss, `target` holds either its complete old or its complete new
// content. With a backup path, the old content first becomes the backup, the
// same way. Throws StoreError with the system's text; on failure `target` is
// unchanged and no temporary file is left behind.
void write_text_file_atomically(const std::filesystem::path& target, std::string_view text,
                                const std::optional<std::filesystem::path>& backup);

}  // namespace pellow::store
