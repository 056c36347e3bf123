#pragma once
// The update service's answer: one small JSON object naming the newest release, its
// notes and every file of it, signed as a whole.
//
//   {"format": 2, "version": "0.20.0", "notes": "## English\n- ...",
//    "files": [{"name": "dadoderov", "url": "https://.../dadoderov", "size": 12345678,
//               "sha256": "<64 hex digits>"}, ...one per release file],
//    "signature": "<base64 of the 64-byte Ed25519 signature of the signed statement>"}
//
// The answers before format 2 signed the program file alone and left the version
// unsigned; they are refused.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/values/result.h"

namespace dad::update {

enum class FileKind { Program, Module };

struct ReleaseFileName {
  const char* name;
  FileKind kind;
};

// The files of a release, installed together beside the program (the names the
// program, its window module and the agent watchdog are built as). The program last:
// a swap cut short then leaves the old program, whose start check finds the mismatch.
inline constexpr std::array<ReleaseFileName, 3> kReleaseFiles{{
    {"dadoderov-agent-watchdog", FileKind::Program},
    {"libdadoderov-window.so", FileKind::Module},
    {"dadoderov", FileKind::Program},
}};

struct ReleaseFile {
  std::string name;  // one of kReleaseFiles
  std::string url;
  std::uint64_t size = 0;
  std::string sha256;  // 64 lower-case hex digits
};

struct ReleaseManifest {
  std::string version;  // major.minor.patch
  std::string notes;    // may be empty
  std::vector<ReleaseFile> files;  // in kReleaseFiles' order, whatever the answer's
  std::vector<std::uint8_t> signature;
};

// The answer's text, or why it is not one.
Result<ReleaseManifest> parseReleaseManifest(std::string_view text);

// What the signature covers: every field but the addresses, one per line, the notes
// last and verbatim (tools/release/release.py writes the same):
//   dadoderov release 2\nversion V\nfile NAME SIZE SHA256\n...notes\nNOTES
std::string signedStatement(const ReleaseManifest& release);

// True when `candidate` is a later major.minor.patch than `running`; a text that is not
// such a version is never later.
bool isLaterVersion(std::string_view candidate, std::string_view running);

}  // namespace dad::update
