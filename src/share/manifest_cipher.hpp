#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellow::share {

inline constexpr std::uint32_t kBundleKeyIterations = 120000;
inline constexpr std::size_t kBundleSaltBytes = 16;
inline constexpr std::size_t kBundleIvBytes = 12;
inline constexpr std::size_t kBundleTagBytes = 16;

using BundleKey = std::array<std::uint8_t, 32>;
using BundleSalt = std::array<std::uint8_t, kBundleSaltBytes>;
using BundleIv = std::array<std::uint8_t, kBundleIvBytes>;

// One manifest enciphered for one bundle file: the crypto block's values and
// the Base64 of ciphertext followed by the tag.
struct EncryptedShareManifest {
  std::string algorithm = "AES-GCM";
  std::uint32_t iterations = kBundleKeyIterations;
  std::string salt;      // Base64 of 16 bytes
  std::string iv;        // Base64 of 12 bytes
  std::string manifest;  // Base64 of ciphertext + 16-byte tag
};

// PBKDF2-HMAC-SHA-256 over the pass phrase's bytes, 120000 rounds.
BundleKey derive_bundle_key(std::string_view passphrase, const BundleSalt& salt);

// AES-256-GCM, no associated data: the ciphertext (as long as the text)
// followed by the 16-byte tag.
std::string seal_manifest(const BundleKey& key, const BundleIv& iv, std::string_view plaintext);

// Fresh salt and vector from the system's secure generator, the key derived
// once, the text enciphered exactly as given. Throws ShareError.
EncryptedShareManifest encrypt_share_manifest(std::string_view manifest_json, std::string_view passphrase);

}  // namespace pellow::share
