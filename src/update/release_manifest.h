#pragma once
// The update service's answer: one small JSON object naming the newest release, its
// notes, where its program file lies, how long that file is and its signature.
//
//   {"version": "0.20.0", "notes": "## English\n- ...", "url": "https://.../dadoderov",
//    "size": 12345678, "signature": "<base64 of the 64-byte Ed25519 signature>"}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/values/result.h"

namespace dad::update {

struct ReleaseManifest {
  std::string version;  // major.minor.patch
  std::string notes;    // may be empty
  std::string url;
  std::uint64_t size = 0;  // bytes of the program file
  std::vector<std::uint8_t> signature;
};

// The answer's text, or why it is not one.
Result<ReleaseManifest> parseReleaseManifest(std::string_view text);

// True when `candidate` is a later major.minor.patch than `running`; a text that is not
// such a version is never later.
bool isLaterVersion(std::string_view candidate, std::string_view running);

}  // namespace dad::update
