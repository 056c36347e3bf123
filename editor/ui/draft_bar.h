#pragma once
// The bars of the two drafts: the canvas resize by drag (the new size) and a frame's
// own layer order (the frame's number), each with cancel and apply.

#include "editor/state/canvas/edit_drafts.h"
#include "editor/ui/transform_bar.h"

namespace dad {

// Each shows its bar while its draft counts and hides it otherwise.
void showCanvasResizeDraft(TransformBar& bar, CanvasResizeFlow& flow, const SessionBarHooks& hooks);
// `frameIndex` is the draft frame's place in the document.
void showFrameOrderDraft(TransformBar& bar, FrameOrderFlow& flow, int frameIndex, const SessionBarHooks& hooks);

}  // namespace dad
