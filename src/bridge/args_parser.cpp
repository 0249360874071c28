#include "bridge/args_parser.hpp"

#include <stdexcept>
#include <vector>

namespace pellow {
namespace {

// Byte arrays shorter than this stay ordinary arrays: small ones cost nothing,
// and ordinary JSON (a snapshot, a cut range) keeps its plain shape.
constexpr std::size_t kBytesThreshold = 64;

std::string escape_pointer_token(const std::string& key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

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
    stack_.push_back(Frame{Json::object(), child_pointer(), {}, false, {}});
    return true;
  }
  bool key(string_t& k) override {
    Frame& f = stack_.back();
    if (f.value.contains(k)) out_.duplicate_keys.insert(f.pointer + "/" + escape_pointer_token(k));
    f.key = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }

  bool start_array(std::size_t) override {
    stack_.push_back(Frame{Json::array(), child_pointer(), {}, true, {}});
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
    std::string pointer;
    std::string key;
    bool bytes_mode;
    std::vector<std::uint8_t> bytes;
  };

  bool in_byte_array() const { return !stack_.empty() && stack_.back().bytes_mode; }

  std::string child_pointer() const {
    if (stack_.empty()) return "";
    const Frame& f = stack_.back();
    if (f.value.is_object()) return f.pointer + "/" + escape_pointer_token(f.key);
    return f.pointer + "/" + std::to_string(f.value.size() + f.bytes.size());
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

ParsedArgs parse_args(std::string_view text) {
  ParsedArgs out;
  ArgsBuilder builder(out);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return out;
}

}  // namespace pellow
