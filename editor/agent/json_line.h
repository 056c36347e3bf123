#pragma once
// The lines exchanged with the agent programs: one compact JSON value per line. The
// host ends each written line with "\n", so the texts here carry no line ending.

#include <optional>
#include <string>
#include <string_view>

#include "editor/core/values/json.h"

namespace dad {

// The line's value when it is a JSON object; nothing for text that does not parse
// (a leading byte-order mark included), for any other value, and for nesting deeper
// than 512 levels.
std::optional<Json> parseJsonObjectLine(std::string_view line);

// Compact JSON text with the keys in the value's own order.
std::string jsonLine(const Json& value);

}  // namespace dad
