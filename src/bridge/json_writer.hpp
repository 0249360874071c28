#pragma once
#include <string>

#include "bridge/json.hpp"

namespace pellow {

// JSON text in which byte values are written as arrays of numbers. Values
// nested deeper than kMaxJsonDepth throw std::length_error.
std::string write_json(const Json& value);
void append_json(std::string& out, const Json& value);
// Pretty form with the given indent; the same layout as nlohmann's dump(indent).
std::string write_json_pretty(const Json& value, int indent);

}  // namespace pellow
