#include "src/lib/lifecycle.h"

namespace dad::host {

void startServers(AppState&) {}

void onExit(AppState&) {}

}  // namespace dad::host
