#include "src/update/crypto_library.h"

#include <dlfcn.h>

namespace dad::update {
namespace {

// OpenSSL 3's ABI, then the development link.
constexpr const char* kSonames[] = {"libcrypto.so.3", "libcrypto.so"};

template <typename Function>
bool resolve(void* handle, const char* name, Function& into, std::string& error) {
  void* symbol = dlsym(handle, name);
  if (!symbol) {
    error = std::string("libcrypto lacks ") + name;
    return false;
  }
  // POSIX guarantees that a data pointer from dlsym converts to the function's type.
  into = reinterpret_cast<Function>(symbol);
  return true;
}

CryptoLibrary load() {
  CryptoLibrary c;
  void* handle = nullptr;
  for (const char* name : kSonames) {
    if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    const char* why = dlerror();
    c.error = why ? why : "cannot load libcrypto";
  }
  if (!handle) return c;
  if (resolve(handle, "EVP_PKEY_new_raw_public_key", c.newRawPublicKey, c.error) &&
      resolve(handle, "EVP_PKEY_free", c.keyFree, c.error) && resolve(handle, "EVP_MD_CTX_new", c.contextNew, c.error) &&
      resolve(handle, "EVP_MD_CTX_free", c.contextFree, c.error) &&
      resolve(handle, "EVP_DigestVerifyInit", c.verifyInit, c.error) &&
      resolve(handle, "EVP_DigestVerify", c.verify, c.error) && resolve(handle, "EVP_Digest", c.digest, c.error) &&
      resolve(handle, "EVP_sha256", c.sha256, c.error))
    c.error.clear();
  return c;  // the library stays loaded for the rest of the process
}

}  // namespace

const CryptoLibrary& cryptoLibrary() {
  static const CryptoLibrary library = load();
  return library;
}

}  // namespace dad::update
