#pragma once
// The one-line preview of a tool call's arguments that a tool chip shows.

#include <string>

#include "editor/core/values/json.h"

namespace dad {

// The arguments' compact JSON text, or empty for anything but an object with members
// (absent included). Over 120 UTF-16 units it is cut to 119 and "…" follows; a cut
// never splits a surrogate pair, so it may keep 118.
std::string toolInputPreview(const Json* input);

}  // namespace dad
