#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace pellow::music {

// The envelope of every answer of the music service.
struct ServiceResponse {
  std::uint16_t code = 0;  // 200 means success
  std::string msg;         // empty when absent
  Json data;               // null when absent
};

class ServiceResponseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a body as the envelope: one JSON object with a required `code` that
// fits 16 unsigned bits, an optional text `msg` and any `data`; none of the
// three given twice; nothing after the value. Throws ServiceResponseError.
ServiceResponse parse_service_response(std::string_view body);

}  // namespace pellow::music
