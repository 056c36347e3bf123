#pragma once
// The MCP tools over the bridge methods: each tool runs one method, and its result or
// failure becomes MCP tool content ({content: [blocks], isError?}).

#include <functional>
#include <string>

#include "editor/core/values/json.h"

namespace dad {

// Runs a bridge method by name; throws on failure.
using BridgeMethodRunner = std::function<Json(const std::string& method, const Json& params)>;

// An unknown tool throws "unknown tool: <name>" (the request itself fails); a failing
// known tool answers {content: [{type: "text", text: "Error: ..."}], isError: true}.
Json dispatchTool(const std::string& name, const Json& args, const BridgeMethodRunner& run);

}  // namespace dad
