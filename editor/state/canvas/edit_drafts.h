#pragma once
// Two drafts that change the document only when applied: resizing the canvas by
// dragging its edges, and declaring one frame's own layer order. A draft counts only
// while the document it was made for still looks as it did: otherwise there is none.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/model/layer_order.h"
#include "editor/state/canvas/resize_frame.h"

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
// The draft as the canvas's resize frame shows it (whole pixels), and back.
ResizeDraft resizeFrameOf(const CanvasResizeDraft& draft);
CanvasRectPatch patchOf(const ResizeDraft& frame);

// What the canvas-resize drag needs from the window around it.
struct CanvasResizeHooks {
  std::function<std::string()> activeTabId;
  std::function<int()> width;  // the document's canvas now
  std::function<int()> height;
  std::function<bool()> floating;  // floating pixels exist
  std::function<void()> commitFloating;
  std::function<bool()> transformRunning;
  std::function<void()> dismissTransform;
  std::function<void(const CanvasResizeArgs&)> resizeCanvas;
};

struct CanvasResizeFlow {
  CanvasResizeHooks hooks;
  std::optional<CanvasResizeDraft> draft;
};

// The draft while it counts, else null.
const CanvasResizeDraft* resizeDraft(const CanvasResizeFlow& flow);
// Commits floating pixels and dismisses a running transform first; starts at the full
// canvas.
void beginCanvasResize(CanvasResizeFlow& flow);
void updateCanvasResizeDraft(CanvasResizeFlow& flow, const CanvasRectPatch& patch);
// Clears the draft, then resizes the canvas to it when it still counted.
void applyCanvasResize(CanvasResizeFlow& flow);
void cancelCanvasResize(CanvasResizeFlow& flow);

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

// What the frame-order draft needs from the window around it.
struct FrameOrderHooks {
  std::function<std::string()> activeTabId;
  std::function<const Document&()> document;
  // One undoable step; false when nothing changed or it was refused.
  std::function<bool(const std::string& frameId, const LayerOrder& order)> setFrameLayerOrder;
  std::function<void(std::optional<FrameOrderPreview>)> onPreviewChange;
};

struct FrameOrderFlow {
  FrameOrderHooks hooks;
  std::optional<FrameOrderDraft> draft;
};

const FrameOrderDraft* frameOrderDraft(const FrameOrderFlow& flow);
// Nothing starts for a frame the document lacks.
void beginFrameOrder(FrameOrderFlow& flow, const std::string& frameId);
// False when the move is impossible; the draft and its preview stay then.
bool dragFrameOrder(FrameOrderFlow& flow, const std::string& layerId, int to,
                    const std::vector<std::string>& ids = {});
// Both clear the preview; apply writes the order when the draft still counted.
void applyFrameOrder(FrameOrderFlow& flow);
void cancelFrameOrder(FrameOrderFlow& flow);

}  // namespace dad
