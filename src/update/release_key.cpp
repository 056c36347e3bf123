/*
 * Converts the release key between its base64 setting text and raw bytes, checks signatures with
 * it and hashes downloads. Decoding undoes what encoding builds: an outer base64 layer, a comment
 * line, then a base64 key line. The signature check and the digest both go through the shared
 * crypto library table, and each tests its error text before calling anything in it.
 */
#include "src/update/release_key.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/core/values/base64.h"
#include "src/update/crypto_library.h"

namespace dad::update {
namespace {

constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kAlgorithm = "Ed";

// "a\nb\r\n" gives "b". A text without a newline gives an empty view, and a last line without one
// runs to the end of the text.
std::string_view secondLine(std::string_view text) {
  const std::size_t first = text.find('\n');
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first + 1);
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<PublicKey> decodeReleaseKey(std::string_view setting) {
  const auto outer = base64DecodeForgiving(setting);
  if (setting.empty() || !outer) return std::nullopt;
  // The line below is a view into this string, so the string has to outlive it.
  const std::string text(outer->begin(), outer->end());
  const std::string_view line = secondLine(text);
  const auto inner = line.empty() ? std::nullopt : base64DecodeForgiving(line);
  // 2 + 8 + 32 = 42 bytes exactly, which keeps the prefix comparison and the copy of the last 32
  // bytes within bounds.
  if (!inner || inner->size() != kAlgorithm.size() + kKeyIdBytes + PublicKey{}.size()) return std::nullopt;
  if (!std::equal(kAlgorithm.begin(), kAlgorithm.end(), inner->begin())) return std::nullopt;
  PublicKey key;
  std::copy(inner->end() - static_cast<std::ptrdiff_t>(key.size()), inner->end(), key.begin());
  return key;
}

std::string encodeReleaseKey(const PublicKey& key) {
  std::string raw(kAlgorithm);
  raw.append(reinterpret_cast<const char*>(key.data()), kKeyIdBytes);
  raw.append(reinterpret_cast<const char*>(key.data()), key.size());
  std::string id;
  // Runs from byte 7 down to byte 0: a key starting 01 02 03 04 05 06 07 08 gets the id
  // 0807060504030201.
  for (std::size_t i = kKeyIdBytes; i-- > 0;) {
    constexpr char kHex[] = "0123456789ABCDEF";
    id += kHex[key[i] >> 4];
    id += kHex[key[i] & 15];
  }
  const std::string text = "untrusted comment: dadoderov public key " + id + "\n" + base64Encode(raw) + "\n";
  return base64Encode(text);
}

Result<bool> verifyRelease(const PublicKey& key, std::string_view bytes, std::span<const std::uint8_t> signature) {
  const CryptoLibrary& c = cryptoLibrary();
  if (!c.error.empty()) return fail(c.error);
  std::unique_ptr<EVP_PKEY, decltype(c.keyFree)> pkey(
      c.newRawPublicKey(EVP_PKEY_ED25519, nullptr, key.data(), key.size()), c.keyFree);
  std::unique_ptr<EVP_MD_CTX, decltype(c.contextFree)> ctx(c.contextNew(), c.contextFree);
  if (!pkey || !ctx) return fail("cannot set up the signature check");
  // Ed25519 takes no separate digest, so the digest argument stays null and the whole message goes
  // to one verify call.
  if (c.verifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    return fail("cannot set up the signature check");
  // A signature that does not match is a false answer, not a failure; failures are kept for a
  // check that could not be set up.
  return c.verify(ctx.get(), signature.data(), signature.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                  bytes.size()) == 1;
}

Result<std::string> sha256Hex(std::string_view bytes) {
  const CryptoLibrary& c = cryptoLibrary();
  if (!c.error.empty()) return fail(c.error);
  unsigned char digest[32];
  unsigned int length = 0;
  if (c.digest(bytes.data(), bytes.size(), digest, &length, c.sha256(), nullptr) != 1 || length != sizeof digest)
    return fail("cannot compute the download's digest");
  std::string hex;
  for (unsigned char byte : digest) {
    constexpr char kHex[] = "0123456789abcdef";
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

}  // namespace dad::update
