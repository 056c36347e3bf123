#pragma once
// OpenSSL's libcrypto, loaded when a release is first checked rather than linked: only
// the updater needs it, and every start of the program (batch runs included) would
// otherwise pay for loading it.

#include <string>

#include <openssl/evp.h>

namespace dad::update {

struct CryptoLibrary {
  decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
  decltype(&EVP_PKEY_free) keyFree = nullptr;
  decltype(&EVP_MD_CTX_new) contextNew = nullptr;
  decltype(&EVP_MD_CTX_free) contextFree = nullptr;
  decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
  decltype(&EVP_DigestVerify) verify = nullptr;
  decltype(&EVP_Digest) digest = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  std::string error;  // why the library cannot be used; empty when it can
};

// Loads libcrypto once per process; later calls answer the same library.
const CryptoLibrary& cryptoLibrary();

}  // namespace dad::update
