#include "audio_output/stream_restore_identity.hpp"

namespace pellow {

std::string stream_restore_properties(const std::string& existing, const std::string& app_identifier) {
  // Quoted, with the quote character itself left out: the server's property
  // list text has no escape for it.
  std::string quoted = "\"";
  for (char c : app_identifier)
    if (c != '"') quoted += c;
  quoted += '"';
  std::string property = "module-stream-restore.id=" + quoted;
  if (existing.find_first_not_of(" \t\n") == std::string::npos) return property;
  // A restart of the application inherits the variable it set itself.
  if (existing.find(property) != std::string::npos) return existing;
  return existing + " " + property;
}

}  // namespace pellow
