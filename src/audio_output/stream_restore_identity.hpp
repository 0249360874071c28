#pragma once
#include <string>

namespace pellow {

// The value of the sound server's client-property variable that gives every
// stream of this process and its children one restore identity of their own,
// so that an output chosen here is remembered for this application only and
// never for every program's streams of the same role. Earlier properties in
// `existing` are kept; the identity is appended (a later key wins) unless it
// is there already.
std::string stream_restore_properties(const std::string& existing, const std::string& app_identifier);

}  // namespace pellow
