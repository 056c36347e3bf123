#pragma once
// The 14 MCP tools agents see: names, behaviour hints, the descriptions that are the
// agents' manual, and the advisory JSON Schemas of their arguments, in catalogue order.

#include <optional>
#include <string>
#include <string_view>

#include "editor/core/values/json.h"

namespace dad {

// The list as tools/list answers it: each entry {name, annotations, description,
// inputSchema}. Built once, constant for the program's life.
const Json& mcpTools();
// The entry named so, or null.
const Json* findMcpTool(std::string_view name);

// {type: "string", description?}.
Json stringSchema(std::optional<std::string> description = std::nullopt);
// The documentId property every targeting tool shares.
Json documentIdSchema();

}  // namespace dad
