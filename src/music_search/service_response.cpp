/*
 * Turns a response body into a checked envelope in three stages: parsing with a watch for repeated
 * keys, a test that the value is an object, then field checks, with the failures found here raised
 * as one exception type.
 */
#include "music_search/service_response.hpp"

#include <limits>
#include <set>

namespace pellow::music {

namespace {

[[noreturn]] void fail(const std::string& detail) {
  throw ServiceResponseError("error decoding response body: " + detail);
}

}  // namespace

ServiceResponse parse_service_response(std::string_view body) {
  std::set<std::string> seen;
  std::string duplicate;
  // The parser keeps only the last of two equal keys, so the envelope's own
  // keys are counted while parsing.
  const auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // Keys of the outermost object arrive at depth 1, so a second `code` nested inside `data` is
    // not counted.
    if (depth == 1 && event == Json::parse_event_t::key) {
      const auto& key = parsed.get_ref<const std::string&>();
      if ((key == "code" || key == "msg" || key == "data") && !seen.insert(key).second && duplicate.empty())
        duplicate = key;
    }
    return true;
  };
  Json value;
  try {
    value = Json::parse(body.begin(), body.end(), watch);
  } catch (const Json::parse_error& e) {
    fail(e.what());
  }
  if (!duplicate.empty()) fail("duplicate field `" + duplicate + "`");
  if (!value.is_object()) fail("invalid type: expected an object");

  ServiceResponse response;
  const auto code = value.find("code");
  if (code == value.end()) fail("missing field `code`");
  // The range is tested at 64 bits because narrowing first would turn 65736 into 200, a success.
  // Negative numbers, fractions and text fail the unsigned test.
  if (!code->is_number_unsigned() || code->get<std::uint64_t>() > std::numeric_limits<std::uint16_t>::max())
    fail("invalid value for `code`: " + code->dump() + ", expected u16");
  response.code = static_cast<std::uint16_t>(code->get<std::uint64_t>());

  if (const auto msg = value.find("msg"); msg != value.end()) {
    // An explicit null is refused here, although a missing `msg` is fine.
    if (!msg->is_string()) fail("invalid type for `msg`: " + msg->dump() + ", expected a string");
    response.msg = msg->get<std::string>();
  }
  if (const auto data = value.find("data"); data != value.end()) response.data = *data;
  return response;
}

}  // namespace pellow::music
