#pragma once
// Finding the cel a pixel op draws on, and writing a new buffer back as one undo step
// that keeps tween-derived frames in step with the edited image.

#include <string>
#include <variant>
#include <vector>

#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"

namespace dad {

struct DrawTarget {
  LayerP layer;
  std::string frameId;
};

// The layer and frame to draw on, or the message of the first failing check: unknown
// layer, unknown frame (an absent or null frameId means the first frame), a lock on
// the layer or a parent group, a placement layer, a tween-derived cel. Hidden layers
// and groups are not refused here. Values that are not text name nothing.
Result<DrawTarget> resolveDrawTarget(const Document& doc, const OpJson* layerId,
                                     const OpJson* frameId);

// Writes `next` (a full buffer) into the cel through the context as one undo step and
// answers how many pixels changed; records nothing when none did. An alpha-locked
// layer keeps transparent pixels transparent and opaque ones opaque. Tween spans that
// read the cel's image are re-derived from the new pixels in the same step, a
// composite named "pixelDelta+tween"; a span that cannot be re-derived keeps its
// frames as they were.
int commitPixels(OpContext& context, const Cel& cel, Pixels next);

// The commands that re-derive, from their own base pixels, every tween span reading
// the image of the cel at (layerId, frameId); none when there is no such cel. For
// callers that changed the cel's pixels themselves.
std::vector<Command> tweenFollowUps(const Document& doc, const std::string& layerId,
                                    const std::string& frameId);

}  // namespace dad
