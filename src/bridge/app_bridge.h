#pragma once
// The bridge as normal mode runs it: requests forwarded to the editor through the
// host's rendezvous, records through the host's log, the discovery file in the home
// folder.

#include "src/lib/app_state.h"

namespace boost::asio {
class io_context;
}

namespace dad::host {

// Posted to the io_context and not awaited; a failed start logs and ends.
void startBridgeListener(AppState& app, boost::asio::io_context& io);

}  // namespace dad::host
