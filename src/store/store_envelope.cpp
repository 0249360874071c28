#include "store/store_envelope.hpp"

#include <cstdint>
#include <limits>

#include "bridge/json_depth.hpp"
#include "bridge/json_writer.hpp"
#include "store/json_text_tree.hpp"
#include "store/store_error.hpp"
#include "support/utf8_text.hpp"

namespace pellow::store {
namespace {

// Indents a pretty-printed value one level deeper. JSON strings never hold a
// raw line break, so every line break is a layout break.
void append_nested(std::string& out, const std::string& pretty) {
  out.reserve(out.size() + pretty.size() + pretty.size() / 8);
  std::size_t from = 0;
  for (std::size_t brk; (brk = pretty.find('\n', from)) != std::string::npos; from = brk + 1) {
    out.append(pretty, from, brk + 1 - from);
    out += "  ";
  }
  out.append(pretty, from, std::string::npos);
}

bool holds_bytes(const Json& v) {
  if (v.is_binary()) return true;
  if (!v.is_structured()) return false;
  for (const auto& child : v) {
    if (holds_bytes(child)) return true;
  }
  return false;
}

// nlohmann's own pretty writer is the fastest; the bridge writer is needed
// only where byte values must come out as arrays of numbers.
std::string pretty_text(const Json& v) { return holds_bytes(v) ? write_json_pretty(v, 2) : v.dump(2); }

// The envelope up to its snapshot, which follows at one level of indent.
std::string envelope_head() {
  std::string out = "{\n  \"format\": \"";
  out += kStoreFormat;
  out += "\",\n  \"version\": " + std::to_string(kStoreVersion) + ",\n  \"snapshot\": ";
  return out;
}

bool is_u32(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max();
  if (v.is_number_integer()) return v.get<std::int64_t>() == 0;
  return false;
}

// nlohmann prefixes its messages with "[json.exception.<kind>.<id>] ".
std::string reader_text(const std::exception& e) {
  std::string text = e.what();
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find("] ");
    if (close != std::string::npos) text.erase(0, close + 2);
  }
  return text;
}

}  // namespace

std::string serialize_store_payload(const Json& snapshot) {
  // Checked first: both writers recurse, and a pretty text grows with the
  // square of the depth.
  if (value_nesting_exceeds(snapshot, kMaxJsonDepth - 1)) throw StoreError(json_depth_error_text());
  std::string body;
  try {
    body = pretty_text(snapshot);
  } catch (const Json::exception& e) {
    throw StoreError(reader_text(e));
  }
  std::string out = envelope_head();
  append_nested(out, body);
  out += "\n}";
  return out;
}

std::optional<std::string> serialize_store_payload_of_save_args(std::string_view args_json) {
  const auto tree = JsonTextTree::parse(args_json);
  if (!tree) return std::nullopt;
  const auto request = tree->unique_member(tree->root(), "request");
  const auto snapshot = request ? tree->unique_member(*request, "snapshot") : std::nullopt;
  if (!snapshot) return std::nullopt;
  std::string out = envelope_head();
  out.reserve(args_json.size() + args_json.size() / 2);
  tree->write_pretty(out, *snapshot, 2);
  out += "\n}";
  return out;
}

bool is_store_envelope(const Json& v) {
  if (v.is_array()) return v.size() == 3 && v[0].is_string() && is_u32(v[1]);
  if (!v.is_object()) return false;
  auto format = v.find("format");
  auto version = v.find("version");
  return format != v.end() && format->is_string() && version != v.end() && is_u32(*version) && v.contains("snapshot");
}

Json read_store_snapshot(std::string text) {
  if (!support::is_valid_utf8(text)) throw StoreError("file is not valid UTF-8 text");
  if (support::is_blank_text(text)) throw StoreError("store file is empty");
  // A file that could not be answered or written back counts as unreadable,
  // so it is set aside like any other and the application starts again.
  if (text_nesting_exceeds(text)) throw StoreError(json_depth_error_text());
  Json value;
  try {
    value = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw StoreError(reader_text(e));
  }
  text = std::string();
  Json snapshot = !is_store_envelope(value) ? std::move(value)
                  : value.is_array()        ? std::move(value[2])
                                            : std::move(value["snapshot"]);
  // The answer holds the snapshot one level down: a bare snapshot as deep as
  // the limit could be read but not answered.
  if (value_nesting_exceeds(snapshot, kMaxJsonDepth - 1)) throw StoreError(json_depth_error_text());
  return snapshot;
}

}  // namespace pellow::store
