/*
 * Checks a call's arguments against the kinds and shapes a handler asks for, and words a mismatch
 * for the page. CommandArgs looks a value up by name, then check_value() and check_record()
 * descend through it together with the matching node of the duplicate-key tree, throwing
 * DetailError at the first mismatch. CommandArgs catches that and adds the argument and command
 * names. A request that passes becomes a Record of declared fields only. The Record keeps a
 * pointer to its shape, so the shape must outlive it.
 */
#include "bridge/command_args.hpp"

#include <cmath>
#include <limits>
#include <sstream>

#include "bridge/json_depth.hpp"

namespace pellow {
namespace {

// The wording of a value that did not fit, as the page has always seen it.
std::string describe_found(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "unit value";
    case Json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case Json::value_t::number_float: {
      std::string text = Json(v.get<double>()).dump();
      // dump() writes null for a number that is not finite, so the suffix goes only to text that
      // has a digit but no point or exponent; 1e+20 and null stay as they are.
      if (text.find_first_of(".eE") == std::string::npos && text.find_first_of("0123456789") != std::string::npos)
        text += ".0";
      return "floating point `" + text + "`";
    }
    case Json::value_t::string:
      return "string " + v.dump();
    case Json::value_t::array:
    case Json::value_t::binary:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string type_error(const Json& found, const std::string& wanted) {
  return "invalid type: " + describe_found(found) + ", expected " + wanted;
}

std::string value_error(const Json& found, const std::string& wanted) {
  return "invalid value: " + describe_found(found) + ", expected " + wanted;
}

// Holds only the part of the answer after the argument's name. It is not a std::exception, so it
// must be caught by its own type, as checked() and request() do.
struct DetailError {
  std::string detail;
};

std::string record_description(const RecordShape& shape) {
  const auto n = shape.fields.size();
  return "struct " + shape.type_name + " with " + std::to_string(n) + (n == 1 ? " element" : " elements");
}

// Elements of an array or of a byte value, one at a time.
std::size_t element_count(const Json& v) { return v.is_binary() ? v.get_binary().size() : v.size(); }
// A byte comes back as an unsigned number, so the element checks word it like an ordinary integer.
Json element_at(const Json& v, std::size_t i) { return v.is_binary() ? Json(v.get_binary()[i]) : v[i]; }

// Null stays null on the way down, so callers can descend without first asking whether anything
// repeats.
const DuplicateKeys* child_of(const DuplicateKeys* node, std::string_view segment) {
  return node ? node->child(segment) : nullptr;
}

// Values reach here from the argument reader, which refuses deeper nesting;
// the guard keeps this walk bounded whatever the caller hands it.
Json to_plain(const Json& v, std::size_t depth = 0) {
  if (depth > kMaxJsonDepth) throw DetailError{json_depth_error_text()};
  if (v.is_binary()) {
    Json arr = Json::array();
    for (auto b : v.get_binary()) arr.push_back(b);
    return arr;
  }
  if (v.is_structured()) {
    bool any = false;
    for (const auto& c : v) any = any || c.is_binary() || c.is_structured();
    // A container of plain scalars is returned whole; one that holds bytes or another container is
    // rebuilt, since a byte value may lie deeper.
    if (!any) return v;
    Json copy = v.is_object() ? Json::object() : Json::array();
    if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) copy[it.key()] = to_plain(it.value(), depth + 1);
    } else {
      for (const auto& c : v) copy.push_back(to_plain(c, depth + 1));
    }
    return copy;
  }
  return v;
}

Json check_unsigned(const Json& v, std::uint64_t max, const char* name) {
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > max) throw DetailError{value_error(v, name)};
    return v;
  }
  // is_number_integer() holds for unsigned numbers too, but those were handled above, so this is a
  // signed one: -1 gives "invalid value: integer `-1`, expected u32", while 1.5 falls through to
  // an invalid type.
  if (v.is_number_integer()) throw DetailError{value_error(v, name)};
  throw DetailError{type_error(v, name)};
}

Json check_record(const RecordShape& shape, const Json& v, const DuplicateKeys* dups);

// `dups` is the duplicate node of `v` itself, or null when nothing below it repeats.
Json check_value(const FieldShape& field, const Json& v, const DuplicateKeys* dups) {
  switch (field.kind) {
    case FieldKind::Any:
      // Byte values packed by the argument reader become ordinary arrays again, so the result is
      // plain JSON. Repeated keys inside it are not refused.
      return to_plain(v);
    case FieldKind::Bool:
      if (!v.is_boolean()) throw DetailError{type_error(v, "a boolean")};
      return v;
    case FieldKind::String:
      if (!v.is_string()) throw DetailError{type_error(v, "a string")};
      return v;
    case FieldKind::U32:
      return check_unsigned(v, std::numeric_limits<std::uint32_t>::max(), "u32");
    case FieldKind::U64:
      return check_unsigned(v, std::numeric_limits<std::uint64_t>::max(), "u64");
    case FieldKind::I64:
      if (v.is_number_integer()) return v;
      if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
          throw DetailError{value_error(v, "i64")};
        return v;
      }
      throw DetailError{type_error(v, "i64")};
    case FieldKind::F64:
      if (!v.is_number()) throw DetailError{type_error(v, "f64")};
      return v;
    case FieldKind::Bytes: {
      // The argument reader packs only longer byte arrays; a short one arrives as numbers and is
      // packed here, each element held to 0..255. So [1, 300] fails with "invalid value: integer
      // `300`, expected u8".
      if (v.is_binary()) return v;
      if (!v.is_array()) throw DetailError{type_error(v, "a sequence")};
      Bytes bytes;
      bytes.reserve(v.size());
      for (const auto& e : v)
        bytes.push_back(static_cast<std::uint8_t>(check_unsigned(e, 255, "u8").get<std::uint64_t>()));
      return Json::binary(std::move(bytes));
    }
    case FieldKind::StringList: {
      // A packed byte value passes as a sequence, so that the error below names its first element
      // rather than the whole value.
      if (!v.is_array() && !v.is_binary()) throw DetailError{type_error(v, "a sequence")};
      for (std::size_t i = 0; i < element_count(v); ++i) {
        Json e = element_at(v, i);
        if (!e.is_string()) throw DetailError{type_error(e, "a string")};
      }
      return v;
    }
    case FieldKind::Record:
      return check_record(*field.record, v, dups);
    case FieldKind::RecordList: {
      if (!v.is_array() && !v.is_binary()) throw DetailError{type_error(v, "a sequence")};
      Json out = Json::array();
      // The duplicate tree keys array elements by position as text, so element 2 looks under "2".
      for (std::size_t i = 0; i < element_count(v); ++i)
        out.push_back(check_record(*field.record, element_at(v, i), child_of(dups, std::to_string(i))));
      return out;
    }
  }
  return v;
}

// Accepts a record as an object or as an array with the fields in shape order. Either way the
// result is keyed by field name, and an optional field that is absent or null is left out, which
// is what has() tests.
Json check_record(const RecordShape& shape, const Json& v, const DuplicateKeys* dups) {
  Json out = Json::object();
  if (v.is_object()) {
    for (const auto& field : shape.fields) {
      // Runs over the whole shape before any value is checked, so a repeated field is reported
      // ahead of a missing or ill-typed one. Repeats of undeclared keys pass, as those keys are
      // dropped.
      if (dups && dups->keys.count(field.name)) throw DetailError{"duplicate field `" + field.name + "`"};
    }
    for (const auto& field : shape.fields) {
      auto it = v.find(field.name);
      // A required field given as null does not count as missing: it goes on to check_value(),
      // where every kind but Any refuses it as a unit value.
      if (it == v.end() || (field.optional && it->is_null())) {
        if (!field.optional) throw DetailError{"missing field `" + field.name + "`"};
        continue;
      }
      out[field.name] = check_value(field, *it, child_of(dups, field.name));
    }
    return out;
  }
  if (v.is_array() || v.is_binary()) {
    const std::size_t n = element_count(v);
    for (std::size_t i = 0; i < shape.fields.size(); ++i) {
      // Optional fields still need their place, filled with null. With three fields and two
      // elements, i = 2 fails with "invalid length 2, expected struct ... with 3 elements".
      if (i >= n) throw DetailError{"invalid length " + std::to_string(n) + ", expected " + record_description(shape)};
      const auto& field = shape.fields[i];
      Json e = element_at(v, i);
      if (field.optional && e.is_null()) continue;
      out[field.name] = check_value(field, e, child_of(dups, std::to_string(i)));
    }
    // Tested last, so a faulty element is reported before surplus ones.
    if (n > shape.fields.size())
      throw DetailError{"invalid length " + std::to_string(n) + ", expected fewer elements in array"};
    return out;
  }
  throw DetailError{type_error(v, "struct " + shape.type_name)};
}

const Json& null_json() {
  static const Json n = nullptr;
  return n;
}

}  // namespace

CommandArgs::CommandArgs(std::string command, ParsedArgs parsed)
    : command_(std::move(command)), parsed_(std::move(parsed)) {}

// The reference points into `parsed_` and lives no longer than this object. A key given as null
// counts as found; the check that follows judges the null.
const Json& CommandArgs::value_of(std::string_view key) const {
  if (!parsed_.root.is_object()) {
    throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + command_ + "`: command " + command_ +
                        " expected a value for key " + std::string(key) + " but the IPC call used a bytes payload");
  }
  auto it = parsed_.root.find(std::string(key));
  if (it == parsed_.root.end()) {
    throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + command_ + "`: command " + command_ +
                        " missing required key " + std::string(key));
  }
  return *it;
}

// value_of() stays outside the try because its errors already carry the full text. A 5 read
// through text() ends in "invalid type: integer `5`, expected a string" after the prefix added
// here.
Json CommandArgs::checked(std::string_view key, FieldKind kind) const {
  const Json& v = value_of(key);
  try {
    return check_value(FieldShape{std::string(key), kind}, v, parsed_.duplicates.child(key));
  } catch (const DetailError& e) {
    throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + e.detail);
  }
}

bool CommandArgs::boolean(std::string_view key) const { return checked(key, FieldKind::Bool).get<bool>(); }
std::string CommandArgs::text(std::string_view key) const { return checked(key, FieldKind::String).get<std::string>(); }
double CommandArgs::number(std::string_view key) const { return checked(key, FieldKind::F64).get<double>(); }
std::uint64_t CommandArgs::unsigned_number(std::string_view key) const {
  return checked(key, FieldKind::U64).get<std::uint64_t>();
}
std::uint32_t CommandArgs::u32(std::string_view key) const {
  // The check has already held the value to 32 bits, so the cast loses nothing.
  return static_cast<std::uint32_t>(checked(key, FieldKind::U32).get<std::uint64_t>());
}

Record CommandArgs::request(const RecordShape& shape) {
  const Json& v = value_of("request");
  try {
    return Record(shape, check_record(shape, v, parsed_.duplicates.child("request")));
  } catch (const DetailError& e) {
    throw ArgumentError("invalid args `request` for command `" + command_ + "`: " + e.detail);
  }
}

const FieldShape& Record::shape_of(std::string_view field) const {
  for (const auto& f : shape_->fields) {
    if (f.name == field) return f;
  }
  // Asking for an undeclared field is a mistake in the calling code, not in the page's data, hence
  // no ArgumentError.
  throw std::logic_error("record " + shape_->type_name + " has no field " + std::string(field));
}

bool Record::has(std::string_view field) const { return fields_.contains(std::string(field)); }

const Json& Record::json(std::string_view field) const {
  // Called only for its throw: without it a misspelt name would read as an absent optional field.
  shape_of(field);
  auto it = fields_.find(std::string(field));
  return it == fields_.end() ? null_json() : *it;
}

std::string Record::text(std::string_view field) const {
  const Json& v = json(field);
  return v.is_string() ? v.get<std::string>() : std::string();
}

std::optional<std::string> Record::optional_text(std::string_view field) const {
  const Json& v = json(field);
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

bool Record::boolean(std::string_view field) const {
  const Json& v = json(field);
  return v.is_boolean() && v.get<bool>();
}

std::optional<std::uint64_t> Record::unsigned_number(std::string_view field) const {
  const Json& v = json(field);
  // A negative value is stored as a signed number, so it answers nullopt just like an absent
  // field.
  if (!v.is_number_unsigned()) return std::nullopt;
  return v.get<std::uint64_t>();
}

std::optional<double> Record::number(std::string_view field) const {
  const Json& v = json(field);
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

Bytes Record::bytes(std::string_view field) const {
  const Json& v = json(field);
  return v.is_binary() ? v.get_binary() : Bytes{};
}

Bytes Record::take_bytes(std::string_view field) {
  shape_of(field);
  auto it = fields_.find(std::string(field));
  if (it == fields_.end() || !it->is_binary()) return {};
  // The field itself stays in the record, so has() remains true after its content has been moved
  // out.
  Bytes out = std::move(it->get_binary());
  return out;
}

std::vector<std::string> Record::text_list(std::string_view field) const {
  std::vector<std::string> out;
  const Json& v = json(field);
  if (v.is_array()) {
    for (const auto& e : v) out.push_back(e.get<std::string>());
  }
  return out;
}

std::vector<Record> Record::records(std::string_view field) const {
  std::vector<Record> out;
  const FieldShape& shape = shape_of(field);
  const Json& v = json(field);
  if (v.is_array()) {
    for (const auto& e : v) out.emplace_back(*shape.record, e);
  }
  return out;
}

Record Record::record(std::string_view field) const {
  const FieldShape& shape = shape_of(field);
  // The nested shape is dereferenced even when the field is absent, so the field must be declared
  // with one. An absent record comes back empty, and its own fields then read as absent.
  return Record(*shape.record, json(field).is_object() ? json(field) : Json::object());
}

}  // namespace pellow
