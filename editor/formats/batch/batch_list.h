#pragma once
// What batch list mode prints for one document: its saved recipes, tags, image layers
// and, when it has any, its parts with their PSD export mode.

#include <string>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"

namespace dad {

// {file, recipes, tags, layers, parts?} in this key order; `parts` only when the
// document has parts.
Json batchListEntry(const std::string& file, const Document& doc);

}  // namespace dad
