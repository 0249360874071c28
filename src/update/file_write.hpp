#pragma once
#include <cstddef>
#include <filesystem>

#include "support/file_descriptor.hpp"

namespace pellow {

// Writes every byte or throws UpdateError "cannot write PATH: ...".
void write_all(int fd, const void* data, std::size_t size, const std::filesystem::path& path);

// fsync and close, each failure an UpdateError naming `path`.
void sync_and_close(support::FileDescriptor& fd, const std::filesystem::path& path);

}  // namespace pellow
