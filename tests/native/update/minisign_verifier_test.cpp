// Signatures made by the real minisign command, checked by our verifier.
#include "update/minisign_verifier.hpp"

#include <gtest/gtest.h>

#include "update/update_error.hpp"
#include "update_test_env.hpp"

namespace pellow {
namespace {

using namespace pellow::testing;

class MinisignVerifier : public ::testing::Test {
 protected:
  void SetUp() override { write_file(archive, content); }

  // Turns the outcome into text: an empty string means the signature was accepted. The key is
  // parsed inside the try as well, so a bad key and a bad signature both come back as a message,
  // while an exception of another type escapes and fails the test.
  std::string verify_failure(const std::string& data, const std::string& signature, const std::string& pubkey) {
    const fs::path file = dir.path() / "checked";
    write_file(file, data);
    try {
      verify_minisign_signature_of_file(file, signature, parse_minisign_public_key(pubkey));
    } catch (const UpdateError& e) {
      return e.what();
    }
    return "";
  }

  TempDir dir;
  // Writes key.pub and key.sec into dir, so dir must be declared first.
  MinisignKey key{dir.path()};
  fs::path archive = dir.path() / "update.tar.gz";
  std::string content = std::string(100000, 'x') + "release";
};

TEST_F(MinisignVerifier, AcceptsPrehashedAndLegacySignaturesInBothForms) {
  for (bool legacy : {false, true}) {
    const std::string sig = key.sign(archive, legacy);
    // The algorithm bytes "Ed" or "ED" open the signature line.
    EXPECT_EQ(sig.substr(sig.find('\n') + 1, 2), legacy ? "RW" : "RU");
    EXPECT_EQ(verify_failure(content, sig, key.pubkey_setting()), "") << "legacy=" << legacy;
    EXPECT_EQ(verify_failure(content, base64(sig), key.pubkey_setting()), "") << "legacy=" << legacy;
  }
}

TEST_F(MinisignVerifier, AcceptsTheBareKeyLine) {
  const std::string pub = read_file(dir.path() / "key.pub");
  // Skips the comment line. The key is 42 bytes long, which Base64 writes as 56 characters.
  const std::string line = pub.substr(pub.find('\n') + 1, 56);
  EXPECT_EQ(verify_failure(content, key.sign(archive), line), "");
}

TEST_F(MinisignVerifier, RefusesWhatDoesNotMatch) {
  const std::string sig = key.sign(archive);
  // The key file names are fixed, so a second pair needs a folder of its own.
  TempDir other_dir;
  MinisignKey other{other_dir.path()};

  std::string tampered = content;
  tampered[5000] = 'y';
  EXPECT_EQ(verify_failure(tampered, sig, key.pubkey_setting()), "the signature does not match the update archive");
  EXPECT_EQ(verify_failure(content + "!", sig, key.pubkey_setting()),
            "the signature does not match the update archive");
  EXPECT_NE(verify_failure(content, sig, other.pubkey_setting()).find("signed with another key"), std::string::npos);

  // The trusted comment is covered by the global signature.
  std::string altered = sig;
  // Searching for the whole comment given to sign() keeps the change out of the signature lines,
  // and the new word has the same length.
  altered.replace(altered.find("release for the tests"), 7, "RELEASE");
  EXPECT_EQ(verify_failure(content, altered, key.pubkey_setting()),
            "the trusted comment of the update signature was altered");
}

TEST_F(MinisignVerifier, RefusesMalformedInput) {
  const std::string sig = key.sign(archive);
  // The rows fail at different steps: the signature's outer form, its decoded content, an empty
  // key, a key that is not Base64, and Base64 that decodes to a key line that is too short.
  const struct {
    std::string signature, pubkey, failure;
  } cases[] = {
      {"not a signature", key.pubkey_setting(), "neither a minisign signature"},
      {"untrusted comment: x\nAAAA\n", key.pubkey_setting(), "not a minisign signature"},
      {sig, "", "not a minisign public key"},
      {sig, "%%%", "not valid Base64"},
      {sig, base64("untrusted comment: x\nshort\n"), "not a minisign public key"},
  };
  for (const auto& c : cases)
    EXPECT_NE(verify_failure(content, c.signature, c.pubkey).find(c.failure), std::string::npos) << c.failure;
}

}  // namespace
}  // namespace pellow
