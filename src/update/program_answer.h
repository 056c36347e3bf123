#pragma once
// Whether a program file runs here at all: a signed program whose loader is missing, or
// whose window module cannot load beside it, would leave no start that works, so an
// install asks the staged program who it is before anything is replaced.

#include <chrono>
#include <filesystem>
#include <string>

#include "editor/core/values/result.h"

namespace dad::update {

// The first line `program --version` prints when it ends with status 0 within `limit`;
// otherwise why not.
Result<std::string> versionAnswer(const std::filesystem::path& program,
                                  std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace dad::update
