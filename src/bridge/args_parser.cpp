#include "bridge/args_parser.hpp"

#include <stdexcept>
#include <vector>

#include "bridge/json_depth.hpp"

namespace pellow {
namespace {

// Byte arrays shorter than this stay ordinary arrays: small ones cost nothing,
// and ordinary JSON (a snapshot, a cut range) keeps its plain shape.
constexpr std::size_t kBytesThreshold = 64;

class ArgsBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit ArgsBuilder(ParsedArgs& out) : out_(out) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override {
    if (in_byte_array() && v >= 0 && v <= 255) return put_byte(static_cast<std::uint8_t>(v));
    return put(Json(v));
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (in_byte_array() && v <= 255) return put_byte(static_cast<std::uint8_t>(v));
    return put(Json(v));
  }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) override {
    open(Json::object(), false);
    return true;
  }
  bool key(string_t& k) override {
    Frame& f = stack_.back();
    if (f.value.contains(k)) duplicates_of(stack_.size() - 1).keys.insert(k);
    f.key = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }

  bool start_array(std::size_t) override {
    open(Json::array(), true);
    return true;
  }
  bool end_array() override {
    Frame& f = stack_.back();
    if (f.bytes_mode) {
      if (f.bytes.size() >= kBytesThreshold) {
        f.value = Json::binary(std::move(f.bytes));
      } else {
        for (auto b : f.bytes) f.value.push_back(b);
      }
    }
    return close();
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    throw std::invalid_argument(ex.what());
  }

 private:
  struct Frame {
    Json value;
    std::string key;
    bool bytes_mode;
    std::vector<std::uint8_t> bytes;
    DuplicateKeys* duplicates = nullptr;  // found on the first repeated key below
  };

  bool in_byte_array() const { return !stack_.empty() && stack_.back().bytes_mode; }

  // Refused before the frame exists: a hostile message of a million brackets
  // costs no more than one of the limit's depth.
  void open(Json value, bool bytes_mode) {
    if (stack_.size() >= kMaxJsonDepth) throw std::invalid_argument(json_depth_error_text());
    stack_.push_back(Frame{std::move(value), {}, bytes_mode, {}});
  }

  // The segment under which the open child of frame `f` lies.
  static std::string child_segment(const Frame& f) {
    if (f.value.is_object()) return f.key;
    return std::to_string(f.value.size() + f.bytes.size());
  }

  // The duplicate node of the frame at `level`, made on first need; each
  // frame finds its node once, so repeated keys cost no walk of the path.
  DuplicateKeys& duplicates_of(std::size_t level) {
    std::size_t known = level + 1;
    while (known > 0 && !stack_[known - 1].duplicates) --known;
    DuplicateKeys* node = known ? stack_[known - 1].duplicates : &out_.duplicates;
    if (!known) {
      stack_[0].duplicates = node;
      known = 1;
    }
    for (std::size_t i = known; i <= level; ++i) {
      node = &node->child_or_new(child_segment(stack_[i - 1]));
      stack_[i].duplicates = node;
    }
    return *node;
  }

  bool put_byte(std::uint8_t b) {
    stack_.back().bytes.push_back(b);
    return true;
  }

  // A non-byte element ends byte mode: what was gathered becomes ordinary elements.
  void leave_byte_mode(Frame& f) {
    if (!f.bytes_mode) return;
    f.bytes_mode = false;
    for (auto b : f.bytes) f.value.push_back(b);
    f.bytes.clear();
    f.bytes.shrink_to_fit();
  }

  bool put(Json v) {
    if (stack_.empty()) {
      out_.root = std::move(v);
      return true;
    }
    Frame& f = stack_.back();
    if (f.value.is_object()) {
      f.value[f.key] = std::move(v);
    } else {
      leave_byte_mode(f);
      f.value.push_back(std::move(v));
    }
    return true;
  }

  bool close() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    return put(std::move(f.value));
  }

  ParsedArgs& out_;
  std::vector<Frame> stack_;
};

}  // namespace

const DuplicateKeys* DuplicateKeys::child(std::string_view segment) const {
  auto it = children.find(segment);
  return it == children.end() ? nullptr : it->second.get();
}

DuplicateKeys& DuplicateKeys::child_or_new(std::string_view segment) {
  auto it = children.find(segment);
  if (it == children.end()) it = children.emplace(std::string(segment), std::make_unique<DuplicateKeys>()).first;
  return *it->second;
}

ParsedArgs parse_args(std::string_view text) {
  ParsedArgs out;
  ArgsBuilder builder(out);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return out;
}

}  // namespace pellow
