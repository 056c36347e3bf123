#pragma once
// Where the MCP server listens, for the settings page (`mcp_endpoint`) and for the
// agent processes.

#include <cstdint>
#include <optional>

#include "editor/core/values/json.h"
#include "src/lib/managed_states.h"

namespace dad::host {

inline constexpr std::uint16_t kDefaultMcpPort = 20514;

std::optional<std::uint16_t> readMcpHttpState(McpHttpState& state);

// Once the server listens: {defaultPort, dev, port, url}; before that null.
Json mcpEndpoint(McpHttpState& state);

}  // namespace dad::host
