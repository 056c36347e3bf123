#pragma once
// The key release signatures are checked against, and the check. The build setting is
// one line of base64 that encodes two lines of text: a comment, then the key line, which
// is base64 of "Ed", an 8-byte key id and the 32-byte Ed25519 public key.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/core/values/result.h"

namespace dad::update {

using PublicKey = std::array<std::uint8_t, 32>;

// The Ed25519 key of the setting; nothing for an empty or malformed setting, with which
// no update is ever installed.
std::optional<PublicKey> decodeReleaseKey(std::string_view setting);

// The setting's text for a key (what a release puts in DAD_UPDATER_PUBKEY): 152
// characters, two lines of 56, the key's first 8 bytes as its id.
std::string encodeReleaseKey(const PublicKey& key);

// True when `signature` is the key's Ed25519 signature of exactly `bytes`; a failure to
// load the crypto library is a refusal with its reason.
Result<bool> verifyRelease(const PublicKey& key, std::string_view bytes, std::span<const std::uint8_t> signature);

// The SHA-256 digest of `bytes` as 64 lower-case hex digits.
Result<std::string> sha256Hex(std::string_view bytes);

}  // namespace dad::update
