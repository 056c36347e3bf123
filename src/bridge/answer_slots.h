#pragma once
// The parked answer slots of forwarded requests, as `mcp_respond` and the tests see
// them. Parking and waiting are forward_to_app.h's.

#include <cstddef>
#include <cstdint>

#include "editor/core/values/json.h"
#include "src/lib/managed_states.h"

namespace dad::host {

// Hands the answer to the request waiting under the id. An id never issued, already
// answered or given up on changes nothing.
void mcpRespond(BridgeState& bridge, std::uint64_t id, Json response);

// Marks the request as begun by the editor, so that its deadline no longer ends the
// wait; false when nobody waits for it any more (the deadline passed first), and then
// the editor must not run it.
bool mcpBegin(BridgeState& bridge, std::uint64_t id);

// How many forwarded requests are still waiting.
std::size_t pendingAnswerCount(BridgeState& bridge);

}  // namespace dad::host
