/*
 * Parses JSON in one recursive pass into flat nodes whose text views point into the input, then
 * prints the tree with sorted keys. Reader fills nodes_ and items_: a container's children are
 * gathered in a list for its depth and copied to items_ when it closes, so they lie side by side
 * there. Strings stay undecoded until string_value needs them. Lookup and printing repeat none of
 * the parser's checks and depend on them, such as well-formed escapes and numbers that convert.
 */
#include "store/json_text_tree.hpp"

#include <algorithm>
#include <charconv>
#include <deque>
#include <utility>

#include "bridge/json.hpp"
#include "support/utf8_text.hpp"

namespace pellow::store {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hexadecimal digits at `at`, or -1.
long code_unit_at(std::string_view s, std::size_t at) {
  // A text that ends too early also gives -1, so callers need no length check of their own.
  if (at + 4 > s.size()) return -1;
  long unit = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int h = hex_value(s[i]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

bool is_high_surrogate(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Goes by spelling, not by value: "1e2" is no integer token although 100 is whole.
bool is_integer_token(std::string_view token) { return token.find_first_of(".eE") == std::string_view::npos; }

// What the value reader makes of a number: an unsigned or signed 64-bit
// integer while it fits, else the nearest double.
bool integer_fits(std::string_view token) {
  const char* end = token.data() + token.size();
  // The sign picks the type: 18446744073709551615 fits as unsigned, -9223372036854775808 as
  // signed. The token must not be empty.
  if (token.front() == '-') {
    std::int64_t v = 0;
    return std::from_chars(token.data(), end, v).ec == std::errc();
  }
  std::uint64_t v = 0;
  return std::from_chars(token.data(), end, v).ec == std::errc();
}

std::optional<double> double_of(std::string_view token) {
  double v = 0;
  const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  // The whole token must be used up, and a value such as 1e999 is refused as out of range.
  if (ec != std::errc() || ptr != token.data() + token.size()) return std::nullopt;
  return v;
}

void append_indent(std::string& out, std::size_t indent) { out.append(indent, ' '); }

}  // namespace

// A recursive descent over the text with p_ as the one read position. A false from any step ends
// the whole parse, so a failing step need not restore p_ or the nodes it has touched.
class JsonTextTree::Reader {
 public:
  Reader(std::string_view text, JsonTextTree& tree) : s_(text), tree_(tree) {}

  bool read_document() {
    skip_space();
    // The root is made before any other node, which gives it the id 0 that root() answers.
    tree_.nodes_.emplace_back();
    if (!read_value(0, 0)) return false;
    skip_space();
    // After the value and its trailing white space nothing may be left over.
    return p_ == s_.size();
  }

 private:
  void skip_space() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) ++p_;
  }

  bool take(char c) {
    if (p_ >= s_.size() || s_[p_] != c) return false;
    ++p_;
    return true;
  }

  bool take_word(std::string_view word) {
    // A text that ends inside the word yields a shorter view, which compares unequal.
    if (s_.substr(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  // Answers an index, not a reference, because nodes_ may move its elements whenever it grows.
  NodeId new_node() {
    tree_.nodes_.emplace_back();
    return static_cast<NodeId>(tree_.nodes_.size() - 1);
  }

  // One container at most is open at each depth, so the list can be shared by siblings. Clearing
  // it keeps its capacity for the next container at that depth.
  std::vector<NodeId>& scratch(std::size_t depth) {
    if (scratch_.size() <= depth) scratch_.resize(depth + 1);
    scratch_[depth].clear();
    return scratch_[depth];
  }

  bool read_value(NodeId id, std::size_t depth) {
    if (p_ >= s_.size()) return false;
    switch (s_[p_]) {
      case '{':
        return read_container(id, depth, true);
      case '[':
        return read_container(id, depth, false);
      case '"':
        return read_string(id);
      case 't':
        tree_.nodes_[id].kind = Kind::True;
        return take_word("true");
      case 'f':
        tree_.nodes_[id].kind = Kind::False;
        return take_word("false");
      case 'n':
        tree_.nodes_[id].kind = Kind::Null;
        return take_word("null");
      default:
        return read_number(id);
    }
  }

  bool read_container(NodeId id, std::size_t depth, bool object) {
    // The root has depth 0, so 64 containers may be nested and the 65th is refused.
    if (depth >= kMaxDepth) return false;
    const char close = object ? '}' : ']';
    ++p_;
    std::vector<NodeId>& entries = scratch(depth);
    skip_space();
    // Only here may the closing bracket stand in place of an entry. After a comma the loop demands
    // another one, so "[1,]" fails when "]" is read as a value.
    if (!take(close)) {
      for (;;) {
        skip_space();
        if (object) {
          const NodeId key = new_node();
          if (p_ >= s_.size() || s_[p_] != '"' || !read_string(key)) return false;
          skip_space();
          if (!take(':')) return false;
          skip_space();
          entries.push_back(key);
        }
        const NodeId value = new_node();
        if (!read_value(value, depth + 1)) return false;
        entries.push_back(value);
        skip_space();
        if (take(close)) break;
        if (!take(',')) return false;
      }
    }
    // The reference is taken only now, since nodes made in the loop may have moved nodes_. Inner
    // containers have already stored their entries, so this one's run is unbroken. For "[1,[2,3]]"
    // the inner array puts nodes 3 and 4 at items_ 0 and 1, then the outer puts nodes 1 and 2 at
    // items_ 2 and 3 and gets first 2, count 2.
    Node& node = tree_.nodes_[id];
    node.kind = object ? Kind::Object : Kind::Array;
    node.first = static_cast<std::uint32_t>(tree_.items_.size());
    // An object's list holds key and value in turn, so two entries make one member.
    node.count = static_cast<std::uint32_t>(object ? entries.size() / 2 : entries.size());
    tree_.items_.insert(tree_.items_.end(), entries.begin(), entries.end());
    return true;
  }

  bool read_string(NodeId id) {
    // Steps over the opening quote; the stored view leaves out both quotes.
    const std::size_t start = ++p_;
    bool escaped = false;
    while (p_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[p_]);
      if (c == '"') {
        Node& node = tree_.nodes_[id];
        node.kind = Kind::String;
        node.escaped = escaped;
        node.text = s_.substr(start, p_ - start);
        ++p_;
        return true;
      }
      // A raw control character, line breaks included, must be escaped in JSON.
      if (c < 0x20) return false;
      if (c != '\\') {
        ++p_;
        continue;
      }
      escaped = true;
      if (!read_escape()) return false;
    }
    return false;
  }

  // One escape at p_ (on its backslash); a lone surrogate is refused.
  bool read_escape() {
    if (p_ + 1 >= s_.size()) return false;
    const char kind = s_[p_ + 1];
    if (kind != 'u') {
      p_ += 2;
      return std::string_view("\"\\/bfnrt").find(kind) != std::string_view::npos;
    }
    const long unit = code_unit_at(s_, p_ + 2);
    // The advance may pass the end of the text when the digits are missing, but then unit is -1
    // and the next line gives up before p_ is used again.
    p_ += 6;
    if (unit < 0 || is_low_surrogate(unit)) return false;
    if (!is_high_surrogate(unit)) return true;
    // A high surrogate counts only with a low one escaped right behind it. Missing digits give -1,
    // which is no low surrogate either.
    if (s_.substr(p_, 2) != "\\u" || !is_low_surrogate(code_unit_at(s_, p_ + 2))) return false;
    p_ += 6;
    return true;
  }

  bool read_number(NodeId id) {
    const std::size_t start = p_;
    take('-');
    // A leading zero stands alone: in "012" the token ends after "0", and the caller then meets
    // "1" where a comma, a bracket or the end is due.
    if (take('0')) {
    } else if (p_ < s_.size() && is_digit(s_[p_])) {
      while (p_ < s_.size() && is_digit(s_[p_])) ++p_;
    } else {
      return false;
    }
    if (take('.')) {
      if (p_ >= s_.size() || !is_digit(s_[p_])) return false;
      while (p_ < s_.size() && is_digit(s_[p_])) ++p_;
    }
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (p_ >= s_.size() || !is_digit(s_[p_])) return false;
      while (p_ < s_.size() && is_digit(s_[p_])) ++p_;
    }
    // An integer too large for 64 bits still passes if it converts to a double. write_number makes
    // the same choice again from the token.
    const std::string_view token = s_.substr(start, p_ - start);
    // A double out of range is left to the full reader.
    if (!(is_integer_token(token) && integer_fits(token)) && !double_of(token)) return false;
    Node& node = tree_.nodes_[id];
    node.kind = Kind::Number;
    node.text = token;
    return true;
  }

  std::string_view s_;
  std::size_t p_ = 0;
  JsonTextTree& tree_;
  // Entries of the open container at each depth; a deque, so a deeper level
  // added never moves the lists of the levels above it.
  std::deque<std::vector<NodeId>> scratch_;
};

std::optional<JsonTextTree> JsonTextTree::parse(std::string_view text) {
  // Checked once for the whole text, so the reader can look at single bytes and pass everything
  // outside ASCII through.
  if (!support::is_valid_utf8(text)) return std::nullopt;
  JsonTextTree tree;
  // A starting guess of one node for eight bytes of text; both vectors still grow when it is too
  // low.
  tree.nodes_.reserve(text.size() / 8);
  tree.items_.reserve(text.size() / 8);
  Reader reader(text, tree);
  if (!reader.read_document()) return std::nullopt;
  return tree;
}

// The answer views either the original text or `scratch`, so it must be used before `scratch` is
// changed or destroyed.
std::string_view JsonTextTree::string_value(const Node& node, std::string& scratch) const {
  if (!node.escaped) return node.text;
  scratch.clear();
  const std::string_view s = node.text;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '\\') {
      scratch += s[i++];
      continue;
    }
    // There is a byte behind each backslash, because read_escape accepted the string.
    const char kind = s[i + 1];
    i += 2;
    switch (kind) {
      case 'b':
        scratch += '\b';
        break;
      case 'f':
        scratch += '\f';
        break;
      case 'n':
        scratch += '\n';
        break;
      case 'r':
        scratch += '\r';
        break;
      case 't':
        scratch += '\t';
        break;
      case 'u': {
        char32_t cp = static_cast<char32_t>(code_unit_at(s, i));
        i += 4;
        if (is_high_surrogate(static_cast<long>(cp))) {
          // i stands on the backslash of the second escape, so its digits start two further on.
          // Parsing made sure that it is there.
          const auto low = static_cast<char32_t>(code_unit_at(s, i + 2));
          // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
          // 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
        support::append_utf8(scratch, cp);
        break;
      }
      default:  // the quotation mark, reverse solidus and solidus stand for themselves
        scratch += kind;
    }
  }
  return scratch;
}

std::optional<JsonTextTree::NodeId> JsonTextTree::unique_member(NodeId object, std::string_view key) const {
  const Node& node = nodes_[object];
  if (node.kind != Kind::Object) return std::nullopt;
  std::optional<NodeId> found;
  std::string scratch;
  for (std::uint32_t i = 0; i < node.count; ++i) {
    // Compares the decoded key, so one spelled with escapes matches too. The view may lie in
    // `scratch`, which the next round overwrites.
    if (string_value(nodes_[items_[node.first + 2 * i]], scratch) != key) continue;
    // The search runs on to the end after a hit, since a second one makes the answer empty.
    if (found) return std::nullopt;
    found = items_[node.first + 2 * i + 1];
  }
  return found;
}

void JsonTextTree::write_string(std::string& out, const Node& node) const {
  // Without escapes the text holds no quote, backslash or control character below U+0020, so it
  // can be copied between quotes unchanged.
  if (!node.escaped) {
    out += '"';
    out += node.text;
    out += '"';
    return;
  }
  // Escapes are rare: the value writer's own escaping keeps them exact.
  std::string scratch;
  out += Json(std::string(string_value(node, scratch))).dump();
}

void JsonTextTree::write_number(std::string& out, const Node& node) const {
  const std::string_view token = node.text;
  if (is_integer_token(token) && integer_fits(token)) {
    // The integer zero has no sign, so "-0" prints as "0"; "-0.0" is a double and takes the other
    // way.
    out += token == "-0" ? std::string_view("0") : token;
    return;
  }
  // The conversion has a value here, as read_number refused tokens without one. The spelling can
  // change: "1e2" prints as 100.0.
  out += Json(*double_of(token)).dump();
}

void JsonTextTree::write_object(std::string& out, const Node& node, std::size_t indent) const {
  struct Member {
    std::string_view key;  // the key's value, what the order is taken by
    NodeId key_node;
    NodeId value;
  };
  // Member keys view these strings, and short strings keep their bytes inside the object, so the
  // container must not move them when it grows.
  std::deque<std::string> decoded;  // stable storage for keys that held escapes
  std::vector<Member> members;
  members.reserve(node.count);
  for (std::uint32_t i = 0; i < node.count; ++i) {
    const Node& key = nodes_[items_[node.first + 2 * i]];
    std::string_view text = key.text;
    if (key.escaped) {
      decoded.emplace_back();
      text = string_value(key, decoded.back());
    }
    members.push_back({text, items_[node.first + 2 * i], items_[node.first + 2 * i + 1]});
  }
  // Must be stable: equal keys keep their given order, which lets the loop below take the last of
  // them. {"b":1,"a":2,"b":3} sorts to a:2, b:1, b:3 and prints a:2, b:3.
  std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.key < b.key; });

  out += "{\n";
  // A flag and not the index, because the member at index 0 may be skipped as a duplicate and no
  // comma may come before the first one printed.
  bool first = true;
  for (std::size_t i = 0; i < members.size(); ++i) {
    // Of equal keys the last given wins, as in the value reader.
    if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
    if (!first) out += ",\n";
    first = false;
    append_indent(out, indent + 2);
    write_string(out, nodes_[members[i].key_node]);
    out += ": ";
    write_pretty(out, members[i].value, indent + 2);
  }
  out += '\n';
  append_indent(out, indent);
  out += '}';
}

// The first line gets no indent, since the caller has already placed the value, for instance
// behind a key. The recursion goes no deeper than the nesting parse() allows.
void JsonTextTree::write_pretty(std::string& out, NodeId id, std::size_t indent) const {
  const Node& node = nodes_[id];
  switch (node.kind) {
    case Kind::Null:
      out += "null";
      return;
    case Kind::True:
      out += "true";
      return;
    case Kind::False:
      out += "false";
      return;
    case Kind::Number:
      write_number(out, node);
      return;
    case Kind::String:
      write_string(out, node);
      return;
    case Kind::Object:
      // Empty containers print on one line, without the line breaks of the filled form.
      if (node.count == 0) {
        out += "{}";
        return;
      }
      write_object(out, node, indent);
      return;
    case Kind::Array:
      if (node.count == 0) {
        out += "[]";
        return;
      }
      out += "[\n";
      for (std::uint32_t i = 0; i < node.count; ++i) {
        if (i > 0) out += ",\n";
        append_indent(out, indent + 2);
        write_pretty(out, items_[node.first + i], indent + 2);
      }
      out += '\n';
      append_indent(out, indent);
      out += ']';
      return;
  }
}

}  // namespace pellow::store
