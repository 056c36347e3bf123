/*
 * Hands both servers the same io_context, taken from the app's tasks, and on exit leaves the
 * discovery file alone in batch mode but kills the agents in either mode.
 */
#include "src/servers/lifecycle.h"

#include "src/bridge/app_bridge.h"
#include "src/bridge/bridge_discovery.h"
#include "src/lib/task_context.h"
#include "src/mcp_http/mcp_http_server.h"

namespace dad::host {

void startServers(AppState& app) {
  boost::asio::io_context& io = taskContext(app.tasks);
  startBridgeListener(app, io);
  startMcpHttpServer(app, io);
}

void onExit(AppState& app) {
  if (!app.batchMode) removeBridgeDiscoveryFile();
  killAllAgents(app.agents);
}

}  // namespace dad::host
