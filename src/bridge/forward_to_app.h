#pragma once
// The rendezvous between a host task serving an agent and the editor: the request gets
// the next id, parks a one-shot slot in BridgeState, reaches the editor as the event
// `mcp:request` and waits for `mcp_respond` (answer_slots.h) at most the bridge's
// answer wait (30 s). Only the servers include this header.

#include <string>

#include <boost/asio/awaitable.hpp>

#include "editor/core/values/json.h"
#include "src/lib/app_state.h"

namespace dad::host {

// Always ends with a JSON value: the editor's answer unchanged, or the host's failure
// object ("emit failed: ..." or kNoAnswer). Runs on the caller's executor; the wait
// holds no thread.
boost::asio::awaitable<Json> forwardToApp(AppState& app, std::string method, Json params);

}  // namespace dad::host
