#pragma once
// What the agents' tool layer does to an op before the op language sees it: the agents'
// default palette policy, the GUI selection as a mask, and saved brushes as custom ones.
// Each answers a changed copy; the agent's op is never modified.

#include <string>
#include <vector>

#include "editor/core/values/json.h"
#include "editor/core/values/result.h"
#include "editor/state/bridge_host.h"

namespace dad {

// drawPixels, fill, drawText, drawShape, drawIsoShape, drawStroke and drawGradient
// without `palette` get "reject"; any other op is unchanged.
Json defaultRejectPalette(const Json& op);
// Refuses a {selection: truthy} mask on an op aimed at a background document.
Result<> rejectSelectionMask(const Json& op);
// A {selection: truthy} mask becomes {points} of the user's GUI selection.
Result<Json> resolveSelectionMask(const Json& op, const BridgeHost& host);
// drawStroke's {kind: "pattern", brushId, mode?} becomes the saved brush as
// {kind: "custom", w, h, cells, mode}.
Result<Json> resolvePatternBrush(const Json& op, const BridgeHost& host);

// The rewrites in order for one op: palette policy, selection mask (active target
// only), pattern brush.
Result<Json> prepareAgentOp(const Json& op, const BridgeHost& host, bool activeTarget);

}  // namespace dad
