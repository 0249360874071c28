#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace pellow::support {

// Base64 (standard alphabet, "=" padding, no line breaks) of a byte stream
// fed in pieces of any size; the text goes to `emit` as it is made, so only
// one piece is ever held.
class Base64StreamEncoder {
 public:
  using Emit = std::function<void(std::string_view)>;
  explicit Base64StreamEncoder(Emit emit);

  void update(const std::uint8_t* data, std::size_t size);
  // Writes the last one or two bytes with their padding.
  void finish();

 private:
  Emit emit_;
  std::array<std::uint8_t, 3> carry_{};
  std::size_t carried_ = 0;
  std::vector<char> text_;
};

}  // namespace pellow::support
