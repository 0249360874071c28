/*
 * Builds the whole literal in memory and hands it to the stream in one write, then turns a failed
 * stream state into a text.
 */
#include "store/json_string_writer.hpp"

#include <cerrno>

#include "bridge/json.hpp"
#include "store/store_error.hpp"
#include "support/system_error_text.hpp"

namespace pellow::store {

std::optional<std::string> write_json_string(std::ostream& out, std::string_view text) {
  const std::string literal = Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
  // Cleared first, so that a value left by an earlier call is not reported as the cause of this
  // failure.
  errno = 0;
  out.write(literal.data(), static_cast<std::streamsize>(literal.size()));
  if (out) return std::nullopt;
  return errno != 0 ? support::system_error_text(errno) : std::string("failed to write to the output stream");
}

}  // namespace pellow::store
