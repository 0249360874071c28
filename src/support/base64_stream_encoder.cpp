/*
 * Encodes a stream in whole groups of three bytes and carries the one or two left over into the
 * next call, so padding appears only at the end.
 */
#include "support/base64_stream_encoder.hpp"

#include <algorithm>

#include "support/base64.hpp"

namespace pellow::support {

Base64StreamEncoder::Base64StreamEncoder(Emit emit) : emit_(std::move(emit)) {}

void Base64StreamEncoder::update(const std::uint8_t* data, std::size_t size) {
  if (carried_ > 0) {
    const std::size_t take = std::min(size, carry_.size() - carried_);
    std::copy_n(data, take, carry_.begin() + static_cast<std::ptrdiff_t>(carried_));
    carried_ += take;
    data += take;
    size -= take;
    if (carried_ < carry_.size()) return;
    char group[5];
    // The text passed on is valid only during the call: this buffer is local, and the larger one
    // is reused.
    emit_(std::string_view(group, encode_base64_into(group, carry_.data(), carry_.size())));
    carried_ = 0;
  }
  const std::size_t whole = size - size % 3;
  if (whole > 0) {
    // One more than the text, for the NUL the encoder writes.
    text_.resize(base64_length(whole) + 1);
    emit_(std::string_view(text_.data(), encode_base64_into(text_.data(), data, whole)));
  }
  std::copy(data + whole, data + size, carry_.begin());
  carried_ = size - whole;
}

void Base64StreamEncoder::finish() {
  if (carried_ == 0) return;
  char group[5];
  emit_(std::string_view(group, encode_base64_into(group, carry_.data(), carried_)));
  carried_ = 0;
}

}  // namespace pellow::support
