#pragma once
// Reading a posted JSON-RPC body: strict UTF-8 JSON, nothing but white space after the
// value, at most 128 levels of nesting.

#include <string_view>

#include <nlohmann/json.hpp>

#include "editor/core/values/result.h"

namespace dad::host {

inline constexpr int kMaxJsonDepth = 128;

// The value in sorted maps, or the reader's description of the fault.
Result<nlohmann::json> readRpcBody(std::string_view body);

}  // namespace dad::host
