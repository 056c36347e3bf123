#pragma once
// Two drafts that change the document only when applied: resizing the canvas by
// dragging its edges, and declaring one frame's own layer order. A draft counts only
// while the document it was made for still looks as it did: otherwise there is none.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/layer_order.h"

namespace dad {

// ---- canvas resize --------------------------------------------------------------------------

struct CanvasResizeDraft {
  std::string tab;
  int docW = 0;
  int docH = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the new canvas in document coordinates
};

struct CanvasRectPatch {
  std::optional<double> x0, y0, x1, y1;
};

CanvasResizeDraft beginCanvasResize(const std::string& tab, int width, int height);
// The draft while its tab is active and the document keeps the size it began with.
const CanvasResizeDraft* liveResizeDraft(const std::optional<CanvasResizeDraft>& draft, const std::string& activeTab,
                                         int width, int height);
void updateCanvasResize(CanvasResizeDraft& draft, const CanvasRectPatch& patch);

struct CanvasResizeArgs {
  int width = 0;
  int height = 0;
  int offsetX = 0;  // where the old content lands
  int offsetY = 0;
  friend bool operator==(const CanvasResizeArgs&, const CanvasResizeArgs&) = default;
};
CanvasResizeArgs canvasResizeArgs(const CanvasResizeDraft& draft);

// ---- per-frame layer order -------------------------------------------------------------------

struct FrameOrderDraft {
  std::string tab;
  std::string frameId;
  std::string layerFP;  // layerStructureKey when it began
  LayerOrder order;
};

// Starts at the frame's order in force.
FrameOrderDraft beginFrameOrder(const std::string& tab, const Document& doc, const std::string& frameId);
const FrameOrderDraft* liveFrameOrderDraft(const std::optional<FrameOrderDraft>& draft, const std::string& activeTab,
                                           const Document& doc);
// Moves the layer (or the selected siblings with it) to `to` among its siblings in the
// draft's order; false when that move is impossible, and the draft stays.
bool dragFrameOrder(FrameOrderDraft& draft, const Document& doc, const std::string& layerId, int to,
                    const std::vector<std::string>& ids = {});
// What the canvas previews while the draft runs.
FrameOrderPreview frameOrderPreview(const FrameOrderDraft& draft);

}  // namespace dad
