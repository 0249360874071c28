#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellow::store {

// A JSON text read as a tree of views into that text, no value copied: what
// a large snapshot needs to be written out again with sorted keys, at a
// fraction of the cost of a JSON value tree. It reads only the plain JSON
// the page's serialiser makes and refuses (answers nothing for) anything
// else, including text the full reader would refuse, lone surrogates, numbers
// beyond double range and nesting beyond kMaxDepth, so that such text takes
// the full reader's road with its exact error texts.
class JsonTextTree {
 public:
  static constexpr std::size_t kMaxDepth = 64;

  // The text must stay alive and unchanged while the tree is used.
  static std::optional<JsonTextTree> parse(std::string_view text);

  using NodeId = std::uint32_t;
  NodeId root() const { return 0; }

  // The value of `key` in the object `object`; nothing when the node is no
  // object, the key is missing, or it is given more than once.
  std::optional<NodeId> unique_member(NodeId object, std::string_view key) const;

  // Appends the value as the writer of the state file prints it: two blanks
  // per level starting from `indent`, object members in byte order of their
  // keys (the later of two equal keys wins), numbers and strings exactly as
  // the JSON value writer prints them.
  void write_pretty(std::string& out, NodeId node, std::size_t indent) const;

 private:
  enum class Kind : std::uint8_t { Null, True, False, Number, String, Array, Object };
  struct Node {
    Kind kind = Kind::Null;
    bool escaped = false;     // a string whose text holds escapes
    std::string_view text;    // strings: between the quotes; numbers: the token
    std::uint32_t first = 0;  // containers: first entry in items_ (objects: key, value pairs)
    std::uint32_t count = 0;  // containers: elements or members
  };
  class Reader;

  // A string node's value; escapes are decoded into `scratch`.
  std::string_view string_value(const Node& node, std::string& scratch) const;
  void write_string(std::string& out, const Node& node) const;
  void write_number(std::string& out, const Node& node) const;
  void write_object(std::string& out, const Node& node, std::size_t indent) const;

  std::vector<Node> nodes_;
  std::vector<NodeId> items_;
};

}  // namespace pellow::store
