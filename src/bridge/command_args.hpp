#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/args_parser.hpp"
#include "bridge/json.hpp"
#include "bridge/record_shape.hpp"

namespace pellow {

// A record read from the `request` argument: every field has been checked
// against its shape, so the accessors only convert.
class Record {
 public:
  Record(const RecordShape& shape, Json fields) : shape_(&shape), fields_(std::move(fields)) {}

  bool has(std::string_view field) const;
  const Json& json(std::string_view field) const;  // null when absent
  std::string text(std::string_view field) const;  // "" when absent
  std::optional<std::string> optional_text(std::string_view field) const;
  bool boolean(std::string_view field) const;
  std::optional<std::uint64_t> unsigned_number(std::string_view field) const;
  std::optional<double> number(std::string_view field) const;
  Bytes bytes(std::string_view field) const;
  Bytes take_bytes(std::string_view field);  // moves large byte values out
  std::vector<std::string> text_list(std::string_view field) const;
  std::vector<Record> records(std::string_view field) const;
  Record record(std::string_view field) const;

 private:
  const FieldShape& shape_of(std::string_view field) const;
  const RecordShape* shape_;
  Json fields_;  // object: field name -> value (absent optionals missing)
};

// The named arguments of one call. Every reader throws ArgumentError with the
// full answer text ("invalid args `key` for command `name`: detail").
class CommandArgs {
 public:
  CommandArgs(std::string command, ParsedArgs parsed);

  bool boolean(std::string_view key) const;
  std::string text(std::string_view key) const;
  double number(std::string_view key) const;
  std::uint64_t unsigned_number(std::string_view key) const;
  std::uint32_t u32(std::string_view key) const;
  Record request(const RecordShape& shape);

  const std::string& command() const { return command_; }

 private:
  const Json& value_of(std::string_view key) const;
  Json checked(std::string_view key, FieldKind kind) const;

  std::string command_;
  ParsedArgs parsed_;
};

class ArgumentError : public std::runtime_error {
 public:
  explicit ArgumentError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace pellow
