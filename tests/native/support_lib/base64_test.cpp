/*
 * Checks the one-shot encoder against fixed vectors and the coreutils program, then the decoder by
 * round trips and by malformed text it must refuse.
 */
#include "support/base64.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "file_content.hpp"
#include "temp_folder.hpp"

namespace pellow::support {
namespace {

// What coreutils base64 prints for the file, without line breaks.
std::string coreutils_base64(const std::string& file_path) {
  std::string text;
  FILE* pipe = ::popen(("base64 -w0 '" + file_path + "'").c_str(), "r");
  // The empty result makes the caller's comparison fail, since its inputs are never empty.
  if (pipe == nullptr) return text;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
  ::pclose(pipe);
  return text;
}

std::string encode(const std::string& s) {
  return encode_base64(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

TEST(Base64Encoder, PadsShortInputs) {
  // The bytes fb ff split into the six-bit values 62, 63 and 60, which covers both special
  // characters: "+/8=".
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(encode(plain), encoded) << plain;
}

// The encoder works in chunks of 3 MiB; lengths around the joins must match coreutils.
TEST(Base64Encoder, MatchesCoreutilsAcrossChunkJoins) {
  // 3 MiB is divisible by three, so a full chunk encodes without padding and the next can follow
  // directly.
  constexpr std::size_t kChunk = std::size_t{3} << 20;
  test_support::TempFolder folder;
  for (std::size_t size : {kChunk - 1, kChunk, kChunk + 1, kChunk + 2, 2 * kChunk + 5}) {
    const std::string data = test_support::pseudo_random_bytes(size, static_cast<unsigned>(size));
    const auto path = folder.write("data.bin", data);
    EXPECT_EQ(encode(data), coreutils_base64(path.string())) << size;
  }
}

TEST(Base64Decoder, GivesBackWhatWasEncoded) {
  for (std::size_t size : {0, 1, 2, 3, 4, 5, 1000}) {
    const std::string data = test_support::pseudo_random_bytes(size, static_cast<unsigned>(size));
    const auto decoded = decode_base64(encode(data));
    // Must stop here on failure, as the next line dereferences the result. Size 0 must give an
    // empty value, not a refusal.
    ASSERT_TRUE(decoded) << size;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), data) << size;
  }
}

TEST(Base64Decoder, RefusesAnythingButStrictPaddedBase64) {
  // Among these are a wrong length (QQ=), data after padding (QQ==QQ==), embedded white space and
  // the URL-safe alphabet's "-".
  for (const char* text : {"QQ=", "QUJD!A==", "QQ==QQ==", "Q===", "QU\nJD", "QUJD ", "QUJ-", "=QQQ"})
    EXPECT_FALSE(decode_base64(text)) << text;
}

}  // namespace
}  // namespace pellow::support
