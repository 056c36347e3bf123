/*
 * Generates a fresh Ed25519 key pair on construction, so a second instance can play a signer whose
 * key does not match. The public half leaves as setting text for a client under test, while sign()
 * uses the private half kept here. The digest helper needs no key and is static.
 */
#pragma once
// A release key made when the test runs, and signatures with it.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "src/update/release_key.h"

namespace dad::update::testing {

class TestSigner {
 public:
  TestSigner() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                     EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1)
      throw std::runtime_error("cannot make a test key");
    // From here key_ owns the generated key and frees it.
    key_.reset(made);
    // Passed in as the room in public_, and overwritten with the number of bytes stored.
    std::size_t length = public_.size();
    EVP_PKEY_get_raw_public_key(key_.get(), public_.data(), &length);
  }

  // The build setting's text for this key.
  std::string setting() const { return encodeReleaseKey(public_); }

  // The release tool's digest, as hex.
  static std::string sha256(const std::string& bytes) {
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned char b : digest) {
      // High four bits first: 0xa7 becomes "a7", and 32 bytes give 64 lowercase digits.
      hex += "0123456789abcdef"[b >> 4];
      hex += "0123456789abcdef"[b & 15];
    }
    return hex;
  }

  std::vector<std::uint8_t> sign(const std::string& bytes) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::vector<std::uint8_t> signature(64);
    std::size_t length = signature.size();
    // No digest is named because Ed25519 hashes the message itself, which is also why the whole
    // message goes in one call.
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature.data(), &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size()) != 1)
      throw std::runtime_error("cannot sign");
    return signature;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, EVP_PKEY_free};
  PublicKey public_{};
};

}  // namespace dad::update::testing
