#pragma once
// What the canvas lays over its pixels and marks: the tile-base grid, the iso guide,
// the symmetry axes, and the open warp session's frame, pins or mesh, which also take
// the pointer before the tools do. The drags go to the warp session's edits; the
// layer keeps only the drag in progress.

#include <functional>
#include <optional>
#include <set>

#include "editor/core/model/selection_mask.h"
#include "editor/state/canvas/canvas_mapping.h"
#include "editor/state/canvas/canvas_overlays_view.h"
#include "editor/state/settings_source.h"
#include "editor/state/selection/slice_editing.h"
#include "editor/state/terrain/terrain_view_rules.h"
#include "editor/state/selection/transform_frame.h"
#include "editor/state/warp/warp_session_view.h"

class QMouseEvent;
class QPainter;

namespace dad {


class CanvasOverlayLayer {
 public:
  CanvasOverlayLayer(CanvasOverlaysView state, SettingsSource settings);

  // The View menu's toggles; the base grid shows by default, the iso guide not.
  std::function<bool()> showBaseGrid;
  std::function<bool()> showIsoGuide;
  std::function<bool()> showSlices;  // the slice tool shows them anyway
  // The base blocks of the terrains whose views are open.
  std::function<std::vector<TerrainBaseMark>()> terrainBases;
  // The move tool's dormant frame: a drag of its handles starts a free transform when
  // this answers true; its handles hide while the tool moves pixels.
  std::function<bool()> moveFrameActivate;
  std::function<bool()> moveGestureRunning;
  // A slice the slice tool just made, for the frame to ask its name.
  std::function<void(const std::string& sliceId)> onSliceCreated;

  // In stage coordinates, the canvas where the mapping says: the guides and slices
  // under the selection, the warp editors over everything.
  void paintGuides(QPainter& painter, const CanvasMapping& mapping);
  void paintEditors(QPainter& painter, const CanvasMapping& mapping);
  // A press, move or release; true when an overlay took it.
  bool pointer(QMouseEvent* event, const CanvasMapping& mapping);
  // The overlay's cursor name at a stage point, or "" to leave it to the canvas.
  std::string cursorAt(double x, double y, const CanvasMapping& mapping) const;
  bool dragging() const {
    return frame_.active() || pin_ || meshAnchor_ || meshHandle_ || slices_.active() || centreDrag_;
  }
  // Whether what the layer shows changed since the last call: the canvas then paints
  // the whole view again.
  bool takeChange();
  const SliceEditing& sliceEditing() const { return slices_; }
  // Escape during a slice drag puts a moved or resized slice back; true when taken.
  bool escapeSliceDrag();
  // The move tool's frame, while the move tool shows one.
  std::optional<MaskRect> moveFrame() const;
  bool centreDragging() const { return centreDrag_; }

 private:
  std::optional<TransformFrameView> frameView(const CanvasMapping& m) const;
  bool press(Point at, DragModifiers mods, const CanvasMapping& m);
  bool pressSliceOrAxis(Point at, DragModifiers mods, const CanvasMapping& m);
  SliceEditCallbacks sliceCallbacks();
  void move(Point at, DragModifiers mods, const CanvasMapping& m);
  void release();

  CanvasOverlaysView state_;
  SettingsSource settings_;
  TransformFrameDrag frame_;
  std::optional<int> pin_;         // the pin being dragged
  std::optional<int> meshAnchor_;  // the anchor being dragged
  struct HandleDrag {
    bool horizontal = true;
    int edge = 0;
    bool h1 = true;
  };
  std::optional<HandleDrag> meshHandle_;
  SliceEditing slices_;
  bool centreDrag_ = false;
  WarpSessionView shownWarp_;
  std::optional<Symmetry> shownSymmetry_;
  std::vector<Slice> shownSlices_;
  std::optional<std::string> shownSelectedSlice_;
  std::optional<SliceRect> shownNewSlice_;
  std::optional<MaskRect> shownMoveFrame_;
  bool shownMoveHandles_ = true;
};

}  // namespace dad
