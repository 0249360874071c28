#include "bridge/command_name.hpp"

#include "bridge/dispatcher.hpp"
#include "bridge/json.hpp"

namespace pellow {

std::optional<std::string> decode_command_name(std::string_view name_json) {
  try {
    Json value = Json::parse(name_json);
    if (value.is_string()) return value.get<std::string>();
  } catch (const Json::exception&) {
    // an unpaired surrogate or no JSON at all
  }
  return std::nullopt;
}

std::string command_not_found_json(std::string_view name_json) {
  if (auto name = decode_command_name(name_json))
    return Json(command_not_found_text(*name)).dump(-1, ' ', false, Json::error_handler_t::replace);
  // The web view's JSON.stringify escapes an unpaired surrogate as \udXXX,
  // which this reader refuses: the literal's escapes go into the answer as they
  // are, so the page reads back the name as sent.
  if (name_json.size() >= 2 && name_json.front() == '"' && name_json.back() == '"') {
    const std::string_view inner = name_json.substr(1, name_json.size() - 2);
    return "\"Command " + std::string(inner) + " not found\"";
  }
  return Json(command_not_found_text(std::string(name_json))).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace pellow
