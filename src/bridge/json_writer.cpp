#include "bridge/json_writer.hpp"

#include <charconv>
#include <stdexcept>

#include "bridge/json_depth.hpp"

namespace pellow {
namespace {

void append_bytes(std::string& out, const Bytes& bytes) {
  out.reserve(out.size() + bytes.size() * 4 + 2);
  out += '[';
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(bytes[i]));
    out.append(buf, res.ptr);
  }
  out += ']';
}

// Long ASCII texts such as Base64 answers need no escaping: copy them as they
// are instead of going through the general escaper.
bool plain_ascii(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

void append_string(std::string& out, const std::string& s) {
  if (plain_ascii(s)) {
    out.reserve(out.size() + s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return;
  }
  out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Values come from the bounded readers; the guard keeps the recursion bounded
// for anything else (and a pretty text of a deep value from growing with the
// square of its depth).
void append_value(std::string& out, const Json& v, int indent, int depth) {
  if (static_cast<std::size_t>(depth) >= kMaxJsonDepth && v.is_structured())
    throw std::length_error(json_depth_error_text());
  if (v.is_binary()) {
    append_bytes(out, v.get_binary());
    return;
  }
  if (v.is_string()) {
    append_string(out, v.get_ref<const std::string&>());
    return;
  }
  if (!v.is_structured()) {
    out += v.dump();
    return;
  }
  const bool pretty = indent >= 0;
  const std::string pad_inner = pretty ? std::string((depth + 1) * indent, ' ') : "";
  const std::string pad_outer = pretty ? std::string(depth * indent, ' ') : "";
  if (v.is_object()) {
    if (v.empty()) {
      out += "{}";
      return;
    }
    out += pretty ? "{\n" : "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) out += pretty ? ",\n" : ",";
      first = false;
      out += pad_inner;
      out += Json(it.key()).dump();
      out += pretty ? ": " : ":";
      append_value(out, it.value(), indent, depth + 1);
    }
    out += pretty ? "\n" + pad_outer + "}" : "}";
    return;
  }
  if (v.empty()) {
    out += "[]";
    return;
  }
  out += pretty ? "[\n" : "[";
  bool first = true;
  for (const auto& child : v) {
    if (!first) out += pretty ? ",\n" : ",";
    first = false;
    out += pad_inner;
    append_value(out, child, indent, depth + 1);
  }
  out += pretty ? "\n" + pad_outer + "]" : "]";
}

}  // namespace

void append_json(std::string& out, const Json& value) { append_value(out, value, -1, 0); }

std::string write_json(const Json& value) {
  std::string out;
  append_json(out, value);
  return out;
}

std::string write_json_pretty(const Json& value, int indent) {
  std::string out;
  append_value(out, value, indent, 0);
  return out;
}

}  // namespace pellow
