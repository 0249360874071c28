/*
 * Builds and reads the hidden names in the recordings folder: a prefix, then process id, start
 * time and counter joined by hyphens, then a suffix that tells the kind of file. The names
 * belonging to one recording differ in the suffix alone, so the others are derived from the
 * temporary path. Builder and parser must change together.
 */
#include "recorder/recording_files.hpp"

#include <charconv>
#include <string_view>

namespace pellow::recorder {
namespace {

constexpr std::string_view kPrefix = ".recording-";
constexpr std::string_view kRecordingSuffix = ".webm.part";
constexpr std::string_view kReserveSuffix = ".webm.reserve";
constexpr std::string_view kUnfinishedSuffix = ".webm.recovering";

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Takes a number off the front of text, so the next read starts behind it. A value too large for
// Number is refused, and text then stays as it was.
template <typename Number>
bool read_number(std::string_view& text, Number& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

std::filesystem::path with_suffix(const std::filesystem::path& temporary, std::string_view suffix) {
  std::string name = temporary.filename().string();
  // So ".recording-7-1000-0.webm.part" becomes ".recording-7-1000-0.webm.reserve" in the same
  // folder. A name without the recording suffix just gets the new one appended.
  if (ends_with(name, kRecordingSuffix)) name.resize(name.size() - kRecordingSuffix.size());
  return temporary.parent_path() / (name + std::string(suffix));
}

}  // namespace

std::string temporary_recording_name(pid_t pid, std::uint64_t started_ms, unsigned counter) {
  return std::string(kPrefix) + std::to_string(pid) + "-" + std::to_string(started_ms) + "-" + std::to_string(counter) +
         std::string(kRecordingSuffix);
}

std::filesystem::path reserve_path_for(const std::filesystem::path& temporary) {
  return with_suffix(temporary, kReserveSuffix);
}

std::filesystem::path unfinished_path_for(const std::filesystem::path& temporary) {
  return with_suffix(temporary, kUnfinishedSuffix);
}

std::optional<LeftoverFile> parse_leftover_name(const std::string& name) {
  std::string_view text = name;
  if (text.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  LeftoverFile::Kind kind;
  if (ends_with(text, kRecordingSuffix)) {
    kind = LeftoverFile::Kind::Recording;
    text.remove_suffix(kRecordingSuffix.size());
  } else if (ends_with(text, kReserveSuffix)) {
    kind = LeftoverFile::Kind::Reserve;
    text.remove_suffix(kReserveSuffix.size());
  } else if (ends_with(text, kUnfinishedSuffix)) {
    kind = LeftoverFile::Kind::Unfinished;
    text.remove_suffix(kUnfinishedSuffix.size());
  } else {
    return std::nullopt;
  }
  LeftoverFile file{kind, 0, 0};
  unsigned counter = 0;
  // What is left here looks like "7-1000-0"; each hyphen must be there before it is removed.
  if (!read_number(text, file.pid) || text.empty() || text.front() != '-') return std::nullopt;
  text.remove_prefix(1);
  if (!read_number(text, file.started_ms) || text.empty() || text.front() != '-') return std::nullopt;
  text.remove_prefix(1);
  // The counter is checked but not handed on, and anything behind it makes this a foreign name.
  if (!read_number(text, counter) || !text.empty()) return std::nullopt;
  return file;
}

}  // namespace pellow::recorder
