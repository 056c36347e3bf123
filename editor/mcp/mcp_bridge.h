#pragma once
// The editor's end of the host's request forwarding: each `mcp:request` event
// {id, method, params} is claimed through `mcp_begin`, runs against the latest bridge
// host and is answered once through `mcp_respond` with {ok: true, result} or
// {ok: false, error}.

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

// Claims the request before it runs: false when the host has stopped waiting for it.
using McpBegin = std::function<bool(std::uint64_t id)>;

// Runs one event's request and answers it; one the host no longer waits for is
// dropped unrun, so an agent told it timed out never sees it land.
void answerMcpRequest(const BridgeHost& host, const BridgeServices& services, const Json& event,
                      const McpRespond& respond, const McpBegin& begin = {});

using McpRequestListener = std::function<void(const Json& event)>;
// Subscribes a listener to `mcp:request`; answers the unsubscriber. Throws when the
// subscription fails.
using ListenMcpRequests = std::function<std::function<void()>(McpRequestListener)>;

struct McpBridgeWiring {
  std::function<const BridgeHost&()> latestHost;
  BridgeServices services;
  ListenMcpRequests listen;  // empty outside the desktop shell
  McpRespond respond;
  McpBegin begin = {};  // empty: every request runs
};

// Installs the request loop; answers the function that removes it (a no-op when nothing
// was installed). A failed subscription is logged and not retried.
std::function<void()> useMcpBridge(McpBridgeWiring wiring);

}  // namespace dad
