/*
 * Checks the manifest encryption against other implementations: the key derivation against the
 * openssl command and the sealing against Python's cryptography package. Both use fixed counting
 * bytes as input, so the results can be compared digit by digit. The last test covers what differs
 * between two encryptions of the same text and how the result is encoded.
 */
#include "share/manifest_cipher.hpp"

#include <gtest/gtest.h>

#include <string>

#include "share_test_support.hpp"

namespace pellow::share {
namespace {

std::string hex(const std::uint8_t* data, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

// Consecutive bytes from start, so 0xA0 with N = 16 gives A0 to AF. Distinct values make a swapped
// or shortened input show in the result.
template <std::size_t N>
std::array<std::uint8_t, N> counting_bytes(std::uint8_t start) {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(start + i);
  return bytes;
}

TEST(ManifestCipher, KeyDerivationMatchesTheOpensslCommand) {
  const BundleSalt salt = counting_bytes<16>(0xA0);
  const BundleKey key = derive_bundle_key(testing::kPassphrase, salt);
  int status = -1;
  std::string expected =
      testing::run_program({"openssl", "kdf", "-keylen", "32", "-kdfopt", "digest:SHA256", "-kdfopt",
                            std::string("pass:") + testing::kPassphrase, "-kdfopt",
                            "hexsalt:" + hex(salt.data(), salt.size()), "-kdfopt", "iter:120000", "PBKDF2"},
                           status);
  ASSERT_EQ(status, 0);
  std::string digits;
  // openssl prints the key as upper-case pairs with colons between them; only the digits are kept,
  // in lower case as hex writes them.
  for (char c : expected) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += static_cast<char>(std::tolower(c));
  }
  EXPECT_EQ(hex(key.data(), key.size()), digits);
}

TEST(ManifestCipher, SealingMatchesPythonsAesGcm) {
  const BundleKey key = counting_bytes<32>(1);
  const BundleIv iv = counting_bytes<12>(0x40);
  const std::string plain = "{\"entries\":[{\"title\":\"主持\"}]}";
  const std::string sealed = seal_manifest(key, iv, plain);
  // GCM keeps the length of the text, so the tag accounts for all the extra bytes. Python's
  // encrypt appends it in the same place.
  ASSERT_EQ(sealed.size(), plain.size() + kBundleTagBytes);
  int status = -1;
  const std::string script =
      "import sys\n"
      "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
      "k, n, p = (bytes.fromhex(a) for a in sys.argv[1:4])\n"
      "print(AESGCM(k).encrypt(n, p, None).hex())\n";
  const std::string expected =
      testing::run_program({PELLOW_PYTHON, "-c", script, hex(key.data(), key.size()), hex(iv.data(), iv.size()),
                            hex(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size())},
                           status);
  ASSERT_EQ(status, 0);
  // Python's print ends its line, hence the added newline.
  EXPECT_EQ(hex(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size()) + "\n", expected);
}

TEST(ManifestCipher, EveryManifestGetsItsOwnSaltAndVector) {
  const EncryptedShareManifest a = encrypt_share_manifest("{}", testing::kPassphrase);
  const EncryptedShareManifest b = encrypt_share_manifest("{}", testing::kPassphrase);
  // Text and passphrase are equal, so the differences can only come from fresh random values.
  EXPECT_NE(a.salt, b.salt);
  EXPECT_NE(a.iv, b.iv);
  EXPECT_NE(a.manifest, b.manifest);
  // 16 bytes of salt make 24 Base64 characters with two of padding; the 12 bytes of the vector
  // divide by three and make 16 without any.
  EXPECT_EQ(a.salt.size(), 24u);
  EXPECT_EQ(a.salt.substr(22), "==");
  EXPECT_EQ(a.iv.size(), 16u);
  EXPECT_EQ(a.iv.find('='), std::string::npos);
  EXPECT_EQ(a.algorithm, "AES-GCM");
  EXPECT_EQ(a.iterations, 120000u);
}

}  // namespace
}  // namespace pellow::share
