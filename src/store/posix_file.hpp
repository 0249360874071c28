#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace pellow::store {

// Small file-system steps with the durability the store needs. Every failure
// throws StoreError with the system's text.

std::string read_whole_file(const std::filesystem::path& path);

// Writes a fresh file (an old file of that name is unlinked first, so a second
// name of it is never written through), syncs its data and closes it. A file
// that could not be written completely is removed again.
void write_new_file_synced(const std::filesystem::path& path, std::string_view data);

// Makes the data of an existing file durable.
void sync_file_data(const std::filesystem::path& path);
void sync_directory(const std::filesystem::path& dir);

// Atomically gives `from` the name `to`, replacing what `to` named.
void rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
// The same, but false (and nothing changed) when `to` already exists.
bool rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
// A second name for a file; false when the file system has no hard links.
bool try_hard_link(const std::filesystem::path& existing, const std::filesystem::path& new_name);

void remove_if_present(const std::filesystem::path& path) noexcept;

}  // namespace pellow::store
