/*
 * Enciphers a bundle's manifest under a key made from the pass phrase and packs the parts as
 * Base64. A call of encrypt_share_manifest draws a new salt and vector, derives the key, seals the
 * text and encodes the results. Salt and vector travel with the ciphertext because a reader needs
 * both to open it. A failed OpenSSL call ends in throw_crypto_error as a ShareError.
 */
#include "share/manifest_cipher.hpp"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "share/share_error.hpp"
#include "support/base64.hpp"

namespace pellow::share {
namespace {

// EVP counts in int: longer texts are fed in pieces.
constexpr std::size_t kCipherPiece = std::size_t{1} << 30;

[[noreturn]] void throw_crypto_error(const char* what) {
  std::string text = what;
  // Takes the oldest queued error; with an empty queue the text is `what` alone. The rest is
  // cleared below so that it can't show up as the reason of a later failure.
  if (const unsigned long code = ERR_get_error()) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    text += ": ";
    text += reason;
  }
  ERR_clear_error();
  throw ShareError(text);
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

template <std::size_t N>
void fill_random(std::array<std::uint8_t, N>& bytes) {
  if (RAND_bytes(bytes.data(), static_cast<int>(N)) != 1) throw_crypto_error("secure random source failed");
}

template <std::size_t N>
std::string base64_of(const std::array<std::uint8_t, N>& bytes) {
  return support::encode_base64(bytes.data(), bytes.size());
}

}  // namespace

BundleKey derive_bundle_key(std::string_view passphrase, const BundleSalt& salt) {
  BundleKey key{};
  // OpenSSL takes the length as int, so a longer phrase is refused before the cast could change
  // it.
  if (passphrase.size() > INT_MAX ||
      PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(kBundleKeyIterations), EVP_sha256(),
                        static_cast<int>(key.size()), key.data()) != 1) {
    throw_crypto_error("key derivation failed");
  }
  return key;
}

std::string seal_manifest(const BundleKey& key, const BundleIv& iv, std::string_view plaintext) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw_crypto_error("cipher unavailable");
  // The order matters: cipher first, then the vector's length, then key and vector, because the
  // last call reads as many vector bytes as were set before it.
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), iv.data()) != 1) {
    throw_crypto_error("cipher setup failed");
  }
  std::string sealed(plaintext.size() + kBundleTagBytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  std::size_t done = 0;
  // A text of 2.5 GiB goes in as 1, 1 and 0.5 GiB; an empty one skips the loop and yields just the
  // tag.
  while (done < plaintext.size()) {
    const std::size_t n = std::min(kCipherPiece, plaintext.size() - done);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), out + done, &written,
                          reinterpret_cast<const unsigned char*>(plaintext.data()) + done, static_cast<int>(n)) != 1)
      throw_crypto_error("the cipher refused the manifest");
    done += static_cast<std::size_t>(written);
  }
  // The tag can be fetched only after the final call. GCM pads nothing, so `tail` is 0 and a
  // 100-byte text has its tag at offset 100 of 116 bytes.
  int tail = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), out + done, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kBundleTagBytes), out + done + tail) != 1)
    throw_crypto_error("the cipher refused the manifest");
  return sealed;
}

EncryptedShareManifest encrypt_share_manifest(std::string_view manifest_json, std::string_view passphrase) {
  BundleSalt salt{};
  BundleIv iv{};
  fill_random(salt);
  fill_random(iv);
  BundleKey key = derive_bundle_key(passphrase, salt);
  const std::string sealed = seal_manifest(key, iv, manifest_json);
  // A plain fill of a variable that is not read again could be optimised away; this call is not.
  OPENSSL_cleanse(key.data(), key.size());

  EncryptedShareManifest encrypted;
  encrypted.salt = base64_of(salt);
  encrypted.iv = base64_of(iv);
  encrypted.manifest = support::encode_base64(reinterpret_cast<const std::uint8_t*>(sealed.data()), sealed.size());
  return encrypted;
}

}  // namespace pellow::share
