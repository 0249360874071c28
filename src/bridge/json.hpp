#pragma once
// One JSON type for the whole native side. Byte contents travel as nlohmann's
// binary value so that megabytes of audio never become one node per byte.
#include <nlohmann/json.hpp>

namespace pellow {
using Json = nlohmann::json;
using Bytes = Json::binary_t;
}  // namespace pellow
