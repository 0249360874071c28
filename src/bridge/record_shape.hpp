#pragma once
#include <memory>
#include <string>
#include <vector>

namespace pellow {

// The JSON shapes a command parameter or record field may take; each has the
// wording its mismatch errors use.
enum class FieldKind {
  Any,  // any JSON value, taken as it is
  Bool,
  String,
  U32,
  U64,
  I64,
  F64,
  Bytes,       // an array of numbers 0..255
  StringList,  // an array of strings
  Record,      // a nested record described by `record`
  RecordList,  // an array of nested records
};

struct RecordShape;

struct FieldShape {
  std::string name;
  FieldKind kind = FieldKind::Any;
  bool optional = false;  // absent or null reads as "not given"
  std::shared_ptr<const RecordShape> record = {};
};

struct RecordShape {
  std::string type_name;
  std::vector<FieldShape> fields;
};

}  // namespace pellow
