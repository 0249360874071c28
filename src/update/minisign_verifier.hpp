#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pellow {

// A minisign public key: the Base64 text of the whole ".pub" file (comment
// line and key line), or the key line on its own.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// Both throw UpdateError with a reason the page can show.
MinisignPublicKey parse_minisign_public_key(std::string_view text);

// Checks the content of `file` against a ".minisig" text (or the Base64 of
// one): the key id, the Ed25519 signature of the data ("Ed") or of its
// BLAKE2b-512 digest ("ED"), and the global signature that covers the
// trusted comment. The file is read in blocks (prehashed) or mapped
// (legacy), so an archive is never copied into memory.
void verify_minisign_signature_of_file(const std::filesystem::path& file, std::string_view signature_text,
                                       const MinisignPublicKey& key);

}  // namespace pellow
