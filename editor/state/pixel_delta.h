#pragma once
// How the editing state records pixels it wrote into a cel itself (pen strokes,
// selection edits, committed moves): one undo step holding the changes and the
// re-derivation of the tween spans that read the cel.

#include <string>
#include <vector>

#include "editor/core/model/editor.h"

namespace dad {

// The pixels are already written. Without spans to re-derive the delta is recorded
// alone; otherwise the spans are re-derived now and one step "pixelDelta+tween" holds
// the delta followed by them. Records nothing when positions is empty. Answers whether
// the change stayed in that one cel (no span was re-derived).
// The cel, made when missing on what the context edits: a part's view holds a copy of
// the part's cel list, so a cel made on the view alone would never reach the part.
CelP celMadeOn(OpContext& editor, const std::string& layerId, const std::string& frameId);

bool recordPixelDelta(OpContext& editor, const std::string& layerId, const std::string& frameId,
                      std::vector<int> positions, Pixels befores, Pixels afters);

}  // namespace dad
