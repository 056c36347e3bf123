/*
 * Exit removes the bridge discovery file unless the program runs in batch mode.
 */
#include "src/lib/lifecycle.h"

#include "src/bridge/bridge_discovery.h"

namespace dad::host {

void startServers(AppState&) {}

void onExit(AppState& app) {
  if (!app.batchMode) remove_bridge_discovery_file();
}

}  // namespace dad::host
