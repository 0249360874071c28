#pragma once
#include <filesystem>

namespace pellow {

// Info level to standard output and to a log file in `log_dir`, rotated at
// 40,000 bytes keeping one file, with UTC time stamps.
void init_logging(const std::filesystem::path& log_dir);

}  // namespace pellow
