/*
 * Checks encode_base64 against fixed short vectors and against the coreutils tool for large
 * inputs.
 */
#include "playback/base64_encoder.hpp"

#include <gtest/gtest.h>

#include "test_files.hpp"

namespace pellow {
namespace {

TEST(Base64Encoder, PadsShortInputs) {
  // The bytes fb ff split into 62, 63 and 60, giving "+/8=", so the last two alphabet characters
  // and bytes above 7f are covered.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
  };
  for (const auto& [plain, encoded] : cases) {
    std::string s(plain);
    EXPECT_EQ(encode_base64(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()), encoded) << plain;
  }
}

// The encoder works in chunks of 3 MiB; lengths around the joins must match coreutils.
TEST(Base64Encoder, MatchesCoreutilsAcrossChunkJoins) {
  constexpr std::size_t kChunk = std::size_t{3} << 20;
  test::TempFolder folder;
  // A chunk is a multiple of 3, so these lengths give every padding, and the last one reaches into
  // a third chunk.
  for (std::size_t size : {kChunk - 1, kChunk, kChunk + 1, kChunk + 2, 2 * kChunk + 5}) {
    const std::string data = test::random_bytes(size, static_cast<unsigned>(size));
    const std::string path = folder.write("data.bin", data);
    EXPECT_EQ(encode_base64(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()),
              test::coreutils_base64(path))
        << size;
  }
}

}  // namespace
}  // namespace pellow
