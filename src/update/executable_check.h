#pragma once
// Whether a downloaded release file can run here: its ELF header must match the running
// program's in class, byte order and machine, be a program (an entry point, and the
// dynamic loader named unless it is a fixed-address executable) or a shared library (no
// loader named) as the file's place in the release asks, and its loadable segments must
// lie within the file. A signed file that fails is still refused
// before anything is replaced, since a program that cannot start has no way back.

#include <string_view>

#include "editor/core/values/result.h"
#include "src/update/release_manifest.h"

namespace dad::update {

// Nothing when `bytes` fit; otherwise why not, naming `name`.
Result<> checkExecutable(std::string_view name, std::string_view bytes, FileKind kind);

}  // namespace dad::update
