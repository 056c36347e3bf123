/*
 * Reads the listening port under the state's lock, since the server sets it from a pool thread,
 * and builds the endpoint's description from it.
 */
#include "src/mcp_http/mcp_endpoint.h"

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace dad::host {

std::optional<std::uint16_t> readMcpHttpState(McpHttpState& state) {
  std::lock_guard guard(state.lock);
  return state.port;
}

Json mcpEndpoint(McpHttpState& state) {
  std::lock_guard guard(state.lock);
  if (!state.port) return nullptr;
  const std::uint16_t port = *state.port;
  Json info = Json::object();
  // False when the server listens on another port than 20514.
  info["defaultPort"] = port == kDefaultMcpPort;
  info["dev"] = false;
  info["port"] = port;
  info["url"] = "http://127.0.0.1:" + std::to_string(port) + "/mcp";
  return info;
}

}  // namespace dad::host
