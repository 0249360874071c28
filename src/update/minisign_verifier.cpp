/*
 * Checks a file against a detached minisign signature with OpenSSL. parse_minisign_public_key
 * turns the configured text into key id and key bytes; verify_minisign_signature_of_file then
 * reads the signature text, matches its key id and picks a path by the algorithm bytes: a
 * BLAKE2b-512 digest of the file, or the mapped file itself. Both paths end in check_signature,
 * which verifies the data first and the trusted comment second. Failure is an UpdateError and a
 * normal return is the sole sign of success, so callers must not swallow the exception.
 */
#include "update/minisign_verifier.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/base64.hpp"
#include "support/system_error_text.hpp"
#include "update/file_write.hpp"
#include "update/update_error.hpp"

namespace pellow {
namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Returns views into `text`, so its buffer must outlive them. A final newline adds no empty last
// line: "a\r\nb\n" gives "a" and "b". A blank line in the middle is kept and shifts the positions
// that read_signature relies on.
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

// Walks the bytes from last to first, because the id is stored little-endian and shown as one
// number: 01 02 03 04 05 06 07 08 prints as 0807060504030201.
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
  // The plain form is recognised by its first line; anything else must decode as Base64, and the
  // decoded content is judged later by read_signature.
  if (text.starts_with("untrusted comment:")) return std::string(text);
  if (auto decoded = support::decode_base64(text)) return as_text(*decoded);
  throw UpdateError("the update signature is neither a minisign signature nor its Base64 text");
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// False covers both a wrong signature and an error inside EVP_DigestVerify, since just 1 counts as
// a match; a failed setup throws instead.
bool ed25519_verifies(const MinisignPublicKey& key, std::span<const std::uint8_t> message,
                      std::span<const std::uint8_t> signature) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) throw UpdateError("the signature check could not be prepared");
  // Ed25519 hashes the message itself, so the digest argument stays null and the whole message has
  // to go in through the one-shot EVP_DigestVerify.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    throw UpdateError("the signature check could not be prepared");
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

}  // namespace

MinisignPublicKey parse_minisign_public_key(std::string_view text) {
  const auto decoded = support::decode_base64(trim(text));
  if (!decoded) throw UpdateError("the updater public key is not valid Base64");
  std::optional<std::vector<std::uint8_t>> raw;
  // 42 bytes are 2 of algorithm, 8 of key id and 32 of key: the text was the key line alone. Other
  // lengths are taken as the encoded file.
  if (decoded->size() == 42) {
    raw = decoded;
  } else {
    // The ".pub" file: an untrusted comment, then the key line.
    const std::string file = as_text(*decoded);
    for (std::string_view line : lines_of(file)) {
      line = trim(line);
      if (line.empty() || line.starts_with("untrusted comment:")) continue;
      raw = support::decode_base64(line);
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

namespace {

struct MinisignSignature {
  bool prehashed = false;
  std::array<std::uint8_t, 64> signature{};
  std::vector<std::uint8_t> global;
  std::string trusted;
};

// Reads a ".minisig" text and checks that it names `key`.
MinisignSignature read_signature(std::string_view signature_text, const MinisignPublicKey& key) {
  const std::string file = signature_file_text(signature_text);
  const auto lines = lines_of(file);
  // The four lines are comment, signature, trusted comment and global signature. The count is
  // tested first, so the indexing up to lines[3] stays in range; further lines are ignored.
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrustedPrefix))
    throw UpdateError("the update signature is not a minisign signature");

  const auto sig = support::decode_base64(trim(lines[1]));
  // 2 algorithm bytes, 8 of key id and 64 of signature.
  if (!sig || sig->size() != 74) throw UpdateError("the update signature is not a minisign signature");
  auto global = support::decode_base64(trim(lines[3]));
  if (!global || global->size() != 64) throw UpdateError("the update signature is not a minisign signature");

  MinisignSignature out;
  out.prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
  const bool legacy = (*sig)[0] == 'E' && (*sig)[1] == 'd';
  if (!out.prehashed && !legacy) throw UpdateError("the update signature uses an unsupported algorithm");

  std::array<std::uint8_t, 8> key_id{};
  std::copy_n(sig->begin() + 2, 8, key_id.begin());
  // Compared before the archive is read, so a wrong key is reported as such and not as a mismatch
  // of the data.
  if (key_id != key.key_id)
    throw UpdateError("the update was signed with another key (key id " + key_id_hex(key_id) + ", expected " +
                      key_id_hex(key.key_id) + ")");
  std::copy_n(sig->begin() + 10, 64, out.signature.begin());
  out.global = std::move(*global);
  // Left untrimmed apart from the line ending, because trailing spaces are part of the signed
  // bytes.
  out.trusted = std::string(lines[2].substr(kTrustedPrefix.size()));
  return out;
}

// `message` is the data itself for a legacy signature, its digest otherwise.
void check_signature(const MinisignSignature& sig, std::span<const std::uint8_t> message,
                     const MinisignPublicKey& key) {
  if (!ed25519_verifies(key, message, sig.signature))
    throw UpdateError("the signature does not match the update archive");

  // The trusted comment is signed together with the signature itself.
  std::vector<std::uint8_t> covered(sig.signature.begin(), sig.signature.end());
  // The global signature covers the 64 raw signature bytes followed by the comment without its
  // prefix: a comment of 20 bytes makes a message of 84.
  covered.insert(covered.end(), sig.trusted.begin(), sig.trusted.end());
  if (!ed25519_verifies(key, covered, sig.global))
    throw UpdateError("the trusted comment of the update signature was altered");
}

// Unmaps on the way out, also when check_signature throws. MAP_FAILED, not null, marks the
// unmapped state, as that is the value mmap reports failure with.
struct FileMapping {
  void* address = MAP_FAILED;
  std::size_t size = 0;
  ~FileMapping() {
    if (address != MAP_FAILED) ::munmap(address, size);
  }
};

}  // namespace

void verify_minisign_signature_of_file(const std::filesystem::path& file, std::string_view signature_text,
                                       const MinisignPublicKey& key) {
  const MinisignSignature sig = read_signature(signature_text, key);
  support::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw UpdateError("cannot read " + file.string() + ": " + support::os_error_text(errno));
  if (sig.prehashed) {
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) != 1)
      throw UpdateError("the archive digest could not be computed");
    std::vector<std::uint8_t> block(1 << 16);
    while (true) {
      const ssize_t n = ::read(fd.get(), block.data(), block.size());
      // A read interrupted by a signal has consumed nothing, so it is repeated. A short read needs
      // no special case, as just `n` bytes enter the digest.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw UpdateError("cannot read " + file.string() + ": " + support::os_error_text(errno));
      if (n == 0) break;
      if (EVP_DigestUpdate(ctx.get(), block.data(), static_cast<std::size_t>(n)) != 1)
        throw UpdateError("the archive digest could not be computed");
    }
    std::array<std::uint8_t, 64> digest{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &size) != 1 || size != digest.size())
      throw UpdateError("the archive digest could not be computed");
    check_signature(sig, digest, key);
    return;
  }
  // A legacy signature covers the data itself: the file is mapped, so its
  // pages come from the disk cache, not from the heap.
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    throw UpdateError("cannot read " + file.string() + ": " + support::os_error_text(errno));
  FileMapping mapping;
  mapping.size = static_cast<std::size_t>(st.st_size);
  // mmap refuses a length of zero, so an empty file stays unmapped and is checked as an empty
  // message.
  if (mapping.size > 0) {
    mapping.address = ::mmap(nullptr, mapping.size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (mapping.address == MAP_FAILED)
      throw UpdateError("cannot read " + file.string() + ": " + support::os_error_text(errno));
  }
  const auto* bytes = mapping.size ? static_cast<const std::uint8_t*>(mapping.address) : nullptr;
  check_signature(sig, std::span<const std::uint8_t>(bytes, mapping.size), key);
}

}  // namespace pellow
