#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pellow::recorder {

constexpr char kDiskFullStopped[] = "磁盘空间不足，录音已停止，已录下的部分会在结束时保存。";
constexpr char kKeptForRecovery[] = "（录音已保留，下次打开录音机时会自动恢复。）";
constexpr char kNothingRecorded[] = "本次录音时间过短或设备还未返回音频数据，请重试。";

// The hidden name a recording grows under in the recordings folder: who
// records it (process id), when it began (ms since 1970) and a counter.
std::string temporary_recording_name(pid_t pid, std::uint64_t started_ms, unsigned counter);
// The reserve file held beside a recording.
std::filesystem::path reserve_path_for(const std::filesystem::path& temporary);

// What a hidden name in the recordings folder tells; empty for other names.
struct LeftoverFile {
  enum class Kind { Recording, Reserve, Unfinished };
  Kind kind;
  pid_t pid;
  std::uint64_t started_ms;
};
std::optional<LeftoverFile> parse_leftover_name(const std::string& name);

// A file being recovered, named so that a crash during recovery leaves a
// leftover that is simply removed.
std::filesystem::path unfinished_path_for(const std::filesystem::path& temporary);

}  // namespace pellow::recorder
