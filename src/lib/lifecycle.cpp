#include "src/lib/lifecycle.h"

#include "src/lib/task_context.h"
#include "src/mcp_http/mcp_http_server.h"

namespace dad::host {

// The bridge listener is not built yet; it starts first once it is.
void startServers(AppState& app) { startMcpHttpServer(app, taskContext(app.tasks)); }

void onExit(AppState&) {}

}  // namespace dad::host
