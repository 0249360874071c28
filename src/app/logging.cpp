/*
 * Installs the default logger that plain spdlog calls use, so it must run before the code that
 * logs.
 */
#include "app/logging.hpp"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <system_error>

namespace pellow {

void init_logging(const std::filesystem::path& log_dir) {
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>()};
  std::error_code ec;
  // The error is not read here: if the folder is missing, opening the log file below throws and is
  // reported there.
  std::filesystem::create_directories(log_dir, ec);
  try {
    sinks.push_back(
        std::make_shared<spdlog::sinks::rotating_file_sink_mt>((log_dir / "pellow-desk.log").string(), 40000, 0));
  } catch (const spdlog::spdlog_ex& e) {
    // Logging to standard output still works without a writable log folder.
    std::fprintf(stderr, "log file unavailable: %s\n", e.what());
  }
  auto logger = std::make_shared<spdlog::logger>("pellow_desk", sinks.begin(), sinks.end());
  logger->set_level(spdlog::level::info);
  logger->set_pattern("[%Y-%m-%d][%H:%M:%S][%^%l%$][%n] %v", spdlog::pattern_time_type::utc);
  // The level is info too, so every message that gets logged is flushed at once.
  logger->flush_on(spdlog::level::info);
  spdlog::set_default_logger(logger);
}

}  // namespace pellow
