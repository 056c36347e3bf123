#pragma once
// The MCP server: JSON-RPC 2.0 posted to /mcp on 127.0.0.1, one complete answer per
// request, nothing kept between requests. It binds 20514, or the next free port up to
// 20523, else one the system picks, and records the port in McpHttpState.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "src/lib/app_state.h"
#include "src/mcp_http/mcp_endpoint.h"

namespace boost::asio {
class io_context;
}

namespace dad::host {

struct McpHttpOptions {
  std::uint16_t firstPort = kDefaultMcpPort;
  int portCount = 10;
  // A slow or abandoned client loses its connection: the header of each request, the
  // idle time between kept-alive requests, the body and the answer's write each have a
  // deadline. The forwarding's own wait is the bridge's.
  std::chrono::milliseconds headerWait = std::chrono::seconds(10);
  std::chrono::milliseconds bodyWait = std::chrono::seconds(30);
  std::chrono::milliseconds writeWait = std::chrono::seconds(60);
  // At this many connections the one quiet longest makes room once it has been quiet
  // for `idleGrace`: not serving a request, nothing heard from it and no answer written
  // to it. A client that is sending, or got its answer just now, keeps its connection;
  // until one may go, a new connection waits to be accepted.
  std::size_t maxConnections = 128;
  std::chrono::milliseconds idleGrace = std::chrono::seconds(1);
  // The request bodies all connections may hold at once (a chunked body counts as the
  // largest allowed): a request over it is answered 503 with a retry-after, before its
  // body is read.
  std::size_t bodyBudget = 128u * 1024 * 1024;
};

// Runs the server task on the io_context until the context stops. A failed start logs
// "mcp http server failed to start: ..." and ends the task; the program runs on.
void startMcpHttpServer(AppState& app, boost::asio::io_context& io, McpHttpOptions options = {});

}  // namespace dad::host
