#pragma once
// What normal mode starts once the window is up, and what it clears when the event
// loop ends.

#include "src/lib/app_state.h"

namespace dad::host {

// The bridge listener, then the MCP server, on the task pool. Neither
// is awaited; a server that cannot start logs and ends, and the editor runs on.
void startServers(AppState& app);

// The loop is ending: remove the bridge discovery file (normal mode), then kill every
// agent conversation.
void onExit(AppState& app);

}  // namespace dad::host
