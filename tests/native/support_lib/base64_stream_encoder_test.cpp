/*
 * Feeds data to the streaming encoder in pieces, gathers the text it hands to its callback, and
 * compares that with known encodings or with the one-shot encode_base64. The result must not
 * depend on where the input was split.
 */
#include "support/base64_stream_encoder.hpp"

#include <gtest/gtest.h>

#include <string>

#include "file_content.hpp"
#include "support/base64.hpp"

namespace pellow::support {
namespace {

// The last group's padding can be settled only once the input has ended, so finish comes after the
// last update. Empty data skips the loop and calls finish alone.
std::string encode_in_pieces(const std::string& data, std::size_t piece) {
  std::string text;
  Base64StreamEncoder encoder([&text](std::string_view part) { text.append(part); });
  for (std::size_t i = 0; i < data.size(); i += piece) {
    const std::size_t n = std::min(piece, data.size() - i);
    encoder.update(reinterpret_cast<const std::uint8_t*>(data.data()) + i, n);
  }
  encoder.finish();
  return text;
}

TEST(Base64Stream, KnownVectors) {
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, encoded] : vectors) EXPECT_EQ(encode_in_pieces(plain, 1), encoded) << plain;
}

TEST(Base64Stream, AnySplitGivesTheWholeEncoding) {
  const std::string data = test_support::pseudo_random_bytes(1000, 7);
  const std::string whole = encode_base64(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  // Sizes not divisible by three make groups straddle pieces; 999 leaves a single byte for the
  // second update, and 4096 passes all 1000 bytes at once.
  for (std::size_t piece : {1u, 2u, 4u, 5u, 7u, 64u, 333u, 999u, 1000u, 4096u})
    EXPECT_EQ(encode_in_pieces(data, piece), whole) << "pieces of " << piece;
}

}  // namespace
}  // namespace pellow::support
