#pragma once
// The editor's end of the host's request forwarding: each `mcp:request` event
// {id, method, params} runs at once against the latest bridge host and is answered
// once through `mcp_respond` with {ok: true, result} or {ok: false, error}.

#include <cstdint>
#include <functional>

#include "editor/core/values/json.h"
#include "editor/mcp/bridge_methods.h"

namespace dad {

// mcp_respond with the request's id and the answer.
using McpRespond = std::function<void(std::uint64_t id, const Json& response)>;

// {ok: true, result} when the method returned, {ok: false, error} when it threw.
Json bridgeAnswer(const BridgeHost& host, const BridgeServices& services, const std::string& method,
                  const Json& params);

// Runs one event's request and answers it.
void answerMcpRequest(const BridgeHost& host, const BridgeServices& services, const Json& event,
                      const McpRespond& respond);

using McpRequestListener = std::function<void(const Json& event)>;
// Subscribes a listener to `mcp:request`; answers the unsubscriber. Throws when the
// subscription fails.
using ListenMcpRequests = std::function<std::function<void()>(McpRequestListener)>;

struct McpBridgeWiring {
  std::function<const BridgeHost&()> latestHost;
  BridgeServices services;
  ListenMcpRequests listen;  // empty outside the desktop shell
  McpRespond respond;
};

// Installs the request loop; answers the function that removes it (a no-op when nothing
// was installed). A failed subscription is logged and not retried.
std::function<void()> useMcpBridge(McpBridgeWiring wiring);

}  // namespace dad
