#include "update/minisign_verifier.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "update/base64_decode.hpp"
#include "update/update_error.hpp"

namespace pellow {
namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string key_id_hex(const std::array<std::uint8_t, 8>& id) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    out += digits[*it >> 4];
    out += digits[*it & 15];
  }
  return out;
}

// The text of a ".minisig" file, whether given as it is or Base64-wrapped.
std::string signature_file_text(std::string_view text) {
  text = trim(text);
  if (text.starts_with("untrusted comment:")) return std::string(text);
  if (auto decoded = decode_base64(text)) return as_text(*decoded);
  throw UpdateError("the update signature is neither a minisign signature nor its Base64 text");
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

bool ed25519_verifies(const MinisignPublicKey& key, std::span<const std::uint8_t> message,
                      std::span<const std::uint8_t> signature) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) throw UpdateError("the signature check could not be prepared");
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    throw UpdateError("the signature check could not be prepared");
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

std::vector<std::uint8_t> blake2b512(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> digest(64);
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_blake2b512(), nullptr) != 1 || size != 64)
    throw UpdateError("the archive digest could not be computed");
  return digest;
}

}  // namespace

MinisignPublicKey parse_minisign_public_key(std::string_view text) {
  const auto decoded = decode_base64(trim(text));
  if (!decoded) throw UpdateError("the updater public key is not valid Base64");
  std::optional<std::vector<std::uint8_t>> raw;
  if (decoded->size() == 42) {
    raw = decoded;
  } else {
    // The ".pub" file: an untrusted comment, then the key line.
    const std::string file = as_text(*decoded);
    for (std::string_view line : lines_of(file)) {
      line = trim(line);
      if (line.empty() || line.starts_with("untrusted comment:")) continue;
      raw = decode_base64(line);
      break;
    }
  }
  if (!raw || raw->size() != 42) throw UpdateError("the updater public key is not a minisign public key");
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') throw UpdateError("the updater public key is not an Ed25519 minisign key");
  MinisignPublicKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

void verify_minisign_signature(std::span<const std::uint8_t> data, std::string_view signature_text,
                               const MinisignPublicKey& key) {
  const std::string file = signature_file_text(signature_text);
  const auto lines = lines_of(file);
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrustedPrefix))
    throw UpdateError("the update signature is not a minisign signature");

  const auto sig = decode_base64(trim(lines[1]));
  if (!sig || sig->size() != 74) throw UpdateError("the update signature is not a minisign signature");
  const auto global = decode_base64(trim(lines[3]));
  if (!global || global->size() != 64) throw UpdateError("the update signature is not a minisign signature");

  const bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
  const bool legacy = (*sig)[0] == 'E' && (*sig)[1] == 'd';
  if (!prehashed && !legacy) throw UpdateError("the update signature uses an unsupported algorithm");

  std::array<std::uint8_t, 8> key_id{};
  std::copy_n(sig->begin() + 2, 8, key_id.begin());
  if (key_id != key.key_id)
    throw UpdateError("the update was signed with another key (key id " + key_id_hex(key_id) + ", expected " +
                      key_id_hex(key.key_id) + ")");

  const std::span<const std::uint8_t> signature(sig->data() + 10, 64);
  const std::vector<std::uint8_t> digest = prehashed ? blake2b512(data) : std::vector<std::uint8_t>{};
  const std::span<const std::uint8_t> message = prehashed ? std::span<const std::uint8_t>(digest) : data;
  if (!ed25519_verifies(key, message, signature))
    throw UpdateError("the signature does not match the update archive");

  // The trusted comment is signed together with the signature itself.
  const std::string_view trusted = lines[2].substr(kTrustedPrefix.size());
  std::vector<std::uint8_t> covered(signature.begin(), signature.end());
  covered.insert(covered.end(), trusted.begin(), trusted.end());
  if (!ed25519_verifies(key, covered, *global))
    throw UpdateError("the trusted comment of the update signature was altered");
}

}  // namespace pellow
