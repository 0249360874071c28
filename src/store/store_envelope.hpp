#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "bridge/json.hpp"

namespace pellow::store {

inline constexpr const char* kStoreFormat = "pellow-desk-store";
inline constexpr unsigned kStoreVersion = 1;

// The state file text: the envelope {format, version, snapshot} pretty-printed
// at two blanks, keys of the snapshot's objects in byte order, no final line
// break. Throws StoreError with the JSON writer's text, or the depth text for
// a snapshot whose state file would be nested deeper than kMaxJsonDepth.
std::string serialize_store_payload(const Json& snapshot);

// The same text for a save_app_store call given as its JSON argument text
// {"request": {"snapshot": ...}}, made from the text in one pass without a
// JSON value tree. Answers nothing for any argument the page's serialiser
// would not make plainly (its form, escapes or nesting out of the ordinary,
// text the reader refuses): the caller then takes the full road, which gives
// the same text or the exact error.
std::optional<std::string> serialize_store_payload_of_save_args(std::string_view args_json);

// True for an object holding a text `format`, an unsigned 32-bit `version` and
// a `snapshot`, or an array of those three values.
bool is_store_envelope(const Json& value);

// The snapshot held by a state file's text: the envelope's snapshot, or the
// whole value of an older bare snapshot. A text nested deeper than
// kMaxJsonDepth is refused with the depth text. Throws StoreError with "store file is
// empty" for a blank text, or the reader's description of the fault.
Json read_store_snapshot(std::string text);

}  // namespace pellow::store
