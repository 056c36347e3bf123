/*
 * Turns pointer and key events into editing gestures, choosing the gesture by tool, modifiers and
 * what lies under the pointer. A press fills one of the optional gesture members, moves update it,
 * and a release, a further press or a key ends it and reports the result through a callback.
 * Strokes, shape drags and selection drags end at the release, while the polyline, the polygon
 * lasso and the height stage of the iso shape outlive it. Moves go first to followWindow and then,
 * over the canvas, to moveOverCanvas, so a gesture must be advanced in just one of them per move.
 * Gestures are usually emptied before their callback runs, so the listener finds the finished
 * state.
 */
#include "editor/state/canvas/canvas_input.h"

#include <algorithm>
#include <cmath>

#include "editor/core/raster/iso_line.h"
#include "editor/core/raster/shape_raster.h"
#include "editor/state/canvas/guide_lines.h"

namespace dad {

namespace {

// An unset callback is skipped, so an owner can leave out operations it doesn't support. Callbacks
// whose result matters are tested where they are called instead.
template <class F, class... A>
void call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

// No selection contains nothing. The search is linear in the number of selected cells.
bool contains(const std::optional<CellSet>& set, PixelPoint c) {
  return set && std::find(set->begin(), set->end(), c) != set->end();
}

// A tool without a shape preset counts as a line, which also makes it eligible for iso snapping.
std::string_view shapeKind(ToolId tool) {
  const auto preset = shapeToolPreset(tool);
  return preset ? preset->shape : std::string_view("line");
}

PixelPoint minus(PixelPoint a, int dx, int dy) { return {a.x - dx, a.y - dy}; }

}  // namespace

// Applies the drag constraint first, then iso snapping, which is tried just for a line with
// neither modifier in force. An unset `iso` in the result means the segment follows no stair
// pattern.
SnappedSegment snappedSegment(std::string_view kind, PixelPoint anchor, PixelPoint cursor, bool constrain,
                              bool fromCenter, const std::optional<CanvasReads::IsoSnap>& iso) {
  const ShapeBox box = constrainShape(kind, anchor, cursor, {constrain, fromCenter});
  SnappedSegment segment{{box.x0, box.y0}, {box.x1, box.y1}, std::nullopt};
  if (kind != "line" || !iso || constrain || fromCenter) return segment;
  if (iso->mode == "fixed") {
    const IsoPattern pattern = parseIsoPattern(iso->pattern);
    // If no end is found for the pattern, the segment keeps its free end and stays without a
    // pattern.
    if (auto end = snapToIsoPattern(anchor, cursor, pattern, iso->degrees)) {
      segment.to = *end;
      segment.iso = pattern;
    }
  } else if (auto stair = snapToIsoStair(anchor, cursor)) {
    segment.to = {stair->x, stair->y};
    segment.iso = stair->pattern;
  }
  return segment;
}

// Tests the centre of each cell in the polygon's bounding box and returns hits row by row. With
// pixelSize 10 and a square from (0,0) to (20,20), the box covers columns 0 to 2, but column 2 has
// its centre at 25 and drops out, leaving four cells. pixelSize must not be zero.
CellSet cellsInPolygon(const std::vector<CanvasPoint>& points, int pixelSize, int width, int height) {
  CellSet cells;
  if (points.size() < 3) return cells;
  double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (const CanvasPoint& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const double size = pixelSize;
  // Clipping the box keeps the result inside the document. A polygon wholly outside gives a start
  // beyond the end, so the loops don't run.
  const int x0 = std::max(0, static_cast<int>(std::floor(minX / size)));
  const int x1 = std::min(width - 1, static_cast<int>(std::floor(maxX / size)));
  const int y0 = std::max(0, static_cast<int>(std::floor(minY / size)));
  const int y1 = std::min(height - 1, static_cast<int>(std::floor(maxY / size)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double cx = (x + 0.5) * size;
      const double cy = (y + 0.5) * size;
      bool inside = false;
      // j trails i and starts at the last point, so the closing edge is tested without the caller
      // repeating the first point.
      for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const CanvasPoint& a = points[j];
        const CanvasPoint& b = points[i];
        // An edge counts when its ends lie on different sides of the row through cy, which skips
        // horizontal edges and keeps the divisor from being zero. For the centre (5,5) in a square
        // from 0 to 20, the right edge crosses at 20 and toggles, the left one at 0 does not, so
        // the cell is inside.
        if ((a.y > cy) != (b.y > cy) && cx < (b.x - a.x) * (cy - a.y) / (b.y - a.y) + a.x) inside = !inside;
      }
      if (inside) cells.push_back({x, y});
    }
  return cells;
}

// The pair is tested before the single keys, or Shift with Alt would read as Add. Meta is ignored,
// so the copy combination comes out as Subtract here and callers that support copying must check
// for it themselves.
std::optional<SelectionMode> modifierSelectionMode(PointerMods mods) {
  if (mods.shift && mods.alt) return SelectionMode::Intersect;
  if (mods.shift) return SelectionMode::Add;
  if (mods.alt) return SelectionMode::Subtract;
  return std::nullopt;
}

// The ratio comes from the gesture and stays as it was at the press, while the kind and the
// chamfer come from the options now, so changing those during the drag changes the solid.
IsoSolidDraw isoSolidOf(const IsoShapeGesture& g, const IsoShapeReads& reads) {
  IsoSolidDraw solid;
  solid.shape = reads.kind;
  solid.x = g.anchor.x;
  solid.y = g.anchor.y;
  solid.ratioW = g.ratioW;
  solid.ratioH = g.ratioH;
  const IsoFootprint footprint = isoRatioFromDrag(g.ratioW, g.cursor.x - g.anchor.x, g.cursor.y - g.anchor.y);
  // While the base is being dragged there is no height yet and the solid is shown one high.
  const IsoSolidSize size = isoShapeSizeFromDrag(reads.kind, g.ratioW, footprint, g.height.value_or(1));
  solid.w = size.w;
  solid.d = size.d;
  solid.dia = size.dia;
  solid.h = size.h;
  // The chamfer depends on the finished size, so it is worked out last.
  solid.chamfer = maxChamfer(g.ratioW, size, reads.chamfer);
  return solid;
}

// The mapping, tool, selection, selection mode and lasso mode readers are called without a check
// and must be set. The floating, wraps, penRightClick, isoSnap and isoShape readers may be left
// empty.
CanvasInput::CanvasInput(CanvasReads reads, CanvasCallbacks callbacks)
    : reads_(std::move(reads)), cb_(std::move(callbacks)) {}

std::optional<CanvasReads::IsoSnap> CanvasInput::iso() const {
  return reads_.isoSnap ? reads_.isoSnap() : std::nullopt;
}

SelectionMode CanvasInput::modeFor(PointerMods mods) const {
  return modifierSelectionMode(mods).value_or(reads_.selectionMode());
}

// The freehand lasso ends at the release; in click mode the points are placed by separate presses.
bool CanvasInput::lassoFreehand() const { return lasso_ && !lasso_->clickMode; }

// An open text box doesn't count, so it doesn't keep a press on the bare stage from reaching
// floating pixels.
bool CanvasInput::busy() const {
  return stroke_ || shape_ || polyline_ || lasso_ || selDrag_ || wand_ || gradient_ || pendingMove_ ||
         pendingSelMove_ || floatDrag_ || altEyedrop_ || iso_;
}

// ---- the iso shape -------------------------------------------------------------------

IsoShapeReads CanvasInput::isoReads() const { return reads_.isoShape ? reads_.isoShape() : IsoShapeReads{}; }

std::optional<IsoStage> CanvasInput::isoStage() const {
  if (!iso_) return std::nullopt;
  return iso_->height ? IsoStage::Height : IsoStage::Base;
}

std::optional<IsoSolidDraw> CanvasInput::isoSolid() const {
  if (!iso_) return std::nullopt;
  return isoSolidOf(*iso_, isoReads());
}

// Compares with the stage last reported, so it can be called after any change and the listener
// hears real changes only. The new stage is stored before the call, so a nested call doesn't
// report it twice.
void CanvasInput::reportIsoStage() {
  const std::optional<IsoStage> stage = isoStage();
  if (stage == shownIsoStage_) return;
  shownIsoStage_ = stage;
  call(cb_.onIsoStageChange, stage);
}

// Cancel paths go through here rather than resetting iso_ directly, or the listener would keep
// showing the old stage. Without a gesture it is harmless.
void CanvasInput::dropIso() {
  iso_.reset();
  reportIsoStage();
}

// The key was copied at the press. Presses and releases call this before they act, so they don't
// continue a shape begun under another key.
void CanvasInput::syncIsoKey() {
  if (iso_ && iso_->key != isoReads().draftKey) dropIso();
}

// The press that commits one solid travels on to this method, where the flag set by commitIsoShape
// stops it from anchoring the next. The flag is used up by that press.
void CanvasInput::pressIsoShape(PixelPoint cell) {
  if (swallowIsoPress_) {
    swallowIsoPress_ = false;
    return;
  }
  const IsoShapeReads r = isoReads();
  const auto ratio = findIsoRatio(r.ratioW, r.ratioH);
  // A ratio with no match starts no gesture; the listener is told instead.
  if (!ratio) {
    call(cb_.onIsoRatioUnsupported);
    return;
  }
  PixelPoint anchor = cell;
  // Only the anchor moves to the guide; the cursor stays at the pressed cell.
  if (r.snapToGuide) {
    const GridPoint g = snapToIsoGrid(cell.x, cell.y, r.tileW, ratio->first, ratio->second);
    anchor = {static_cast<int>(g.x), static_cast<int>(g.y)};
  }
  // No height means the base stage. The release row is a placeholder until the release that ends
  // the base drag sets it.
  iso_ = IsoShapeGesture{r.draftKey, anchor, cell, std::nullopt, cell.y, ratio->first, ratio->second};
  reportIsoStage();
}

// The press that fixes the height draws the solid; it is swallowed when it reaches the
// canvas so it starts no new one.
void CanvasInput::commitIsoShape() {
  const IsoShapeReads r = isoReads();
  // Copied out because dropIso empties iso_ before the solid is built. The caller must have
  // checked that a gesture exists.
  const IsoShapeGesture g = *iso_;
  swallowIsoPress_ = true;
  dropIso();
  if (g.key == r.draftKey) call(cb_.onDrawIsoShape, isoSolidOf(g, r));
}

// A right press ends or cancels the gestures that follow the pointer in the window,
// and eats the menu it would open.
bool CanvasInput::cancelWindowGesture() {
  // The polygon lasso is finished here rather than dropped, unlike with Escape; the others are
  // discarded. When none of these gestures runs, the menu is left alone and the caller handles the
  // press.
  if (shape_) shape_.reset();
  else if (polyline_) polyline_.reset();
  else if (lasso_ && lasso_->clickMode) endLasso();
  else if (gradient_) gradient_.reset();
  else if (iso_) dropIso();
  else return false;
  suppressMenu_ = true;
  return true;
}

void CanvasInput::pressOutside(PointerButton button) {
  // Runs first so that a shape begun under another key is dropped rather than committed.
  syncIsoKey();
  if (button == PointerButton::Secondary) cancelWindowGesture();
  else if (button == PointerButton::Primary && iso_ && iso_->height) commitIsoShape();
}

bool CanvasInput::takeMenuSuppression() {
  const bool was = suppressMenu_;
  suppressMenu_ = false;
  return was;
}

// ---- press ---------------------------------------------------------------------------

void CanvasInput::press(PointerButton button, double x, double y, PointerMods mods) {
  // The order matters: an outdated iso shape goes first, then a right press may cancel a gesture
  // and stop there, then the iso height is committed, and last the press reaches the canvas or the
  // bare stage.
  const CanvasMapping m = reads_.mapping();
  const CanvasPoint p = m.toCanvas(x, y);
  syncIsoKey();
  if (button == PointerButton::Secondary && cancelWindowGesture()) return;
  // There is no return here; the same press goes on and is swallowed in pressIsoShape.
  if (button == PointerButton::Primary && iso_ && iso_->height) commitIsoShape();
  // Recorded at the press too, so the next move notices when the pointer has left the canvas.
  over_ = m.overCanvas(p);
  if (over_) {
    pressCanvas(button, p, mods);
    return;
  }
  // A press on the bare stage grabs floating pixels hanging off the canvas or commits them.
  if (button == PointerButton::Primary && reads_.floating && !busy())
    if (auto box = reads_.floating()) pressFloating(*box, m.cellAt(p), mods);
}

// Settles who gets the press in a fixed order: the right button of the pen, floating pixels, the
// selecting tools, then the rest through pressTool.
void CanvasInput::pressCanvas(PointerButton button, CanvasPoint p, PointerMods mods) {
  const CanvasMapping m = reads_.mapping();
  const ToolId tool = reads_.tool();
  const PixelPoint cell = m.cellAt(p);
  const std::optional<FloatingBox> floating = reads_.floating ? reads_.floating() : std::nullopt;
  if (button != PointerButton::Primary) {
    const std::string right = reads_.penRightClick ? reads_.penRightClick() : "eraser";
    // The right button acts for the pen alone, and not with Shift held or while pixels float.
    if (button != PointerButton::Secondary || tool != ToolId::Pen || right == "menu" || mods.shift || floating)
      return;
    if (right == "eyedropper") {
      call(cb_.onEyedrop, cell.x, cell.y);
    } else if (right == "eraser") {
      // The erase flag is kept in the gesture, so later moves go on erasing without knowing which
      // button began the stroke.
      stroke_ = StrokeGesture{true};
      call(cb_.onStrokeStart, false);
      call(cb_.onPixelDraw, cell.x, cell.y, true, false);
    }
    return;
  }
  const ToolInfo& info = toolInfo(tool);
  // Tested before the floating pixels, so a press with a warp tool neither grabs nor commits them.
  if (info.gesture == ToolGesture::Warp) return;
  // Floating pixels take the press whatever the remaining tool is: it drags or commits them and
  // starts nothing else.
  if (floating) {
    pressFloating(*floating, cell, mods);
    return;
  }
  switch (info.gesture) {
    case ToolGesture::Slice:
    case ToolGesture::View:
      return;
    case ToolGesture::Wand:
      // The mode is fixed now, so letting go of a modifier during the drag doesn't change it. The
      // cell serves the click test at the release, the point the drag distance.
      wand_ = WandPress{cell, modeFor(mods), p, false};
      return;
    case ToolGesture::LassoFill:
      pressLasso(tool, p, mods);
      return;
    case ToolGesture::Select:
      // The selection lasso has two forms: polygon mode runs as a LassoGesture, freehand as a
      // SelectionDrag.
      if (info.traits.lasso && reads_.lassoSelectMode() == LassoMode::Polygon) {
        pressLasso(tool, p, mods);
      } else {
        pressSelection(p, mods);
      }
      return;
    default:
      break;
  }
  pressTool(tool, p, mods);
}

// A press beside the box commits the pixels and returns false. Inside, it returns true even when a
// copy drag could not begin.
bool CanvasInput::pressFloating(const FloatingBox& box, PixelPoint cell, PointerMods mods) {
  if (!box.contains(cell)) {
    call(cb_.onCommitFloating);
    return false;
  }
  // The pixels are committed where they lie before the copy begins, and the drag then uses the top
  // left corner handed back for the copy.
  if (mods.copy()) {
    call(cb_.onCommitFloating);
    if (auto top = cb_.onBeginCopyDrag ? cb_.onBeginCopyDrag() : std::nullopt) startFloatingDrag(cell, *top);
    return true;
  }
  startFloatingDrag(cell, {box.x, box.y});
  return true;
}

void CanvasInput::startFloatingDrag(PixelPoint cell, PixelPoint topLeft) {
  // Keeps the pointer's offset within the pixels. Grabbing cell (12,9) of pixels at (10,5) stores
  // (2,4), so a pointer at (15,9) later puts them at (13,5).
  floatDrag_ = FloatingDrag{cell.x - topLeft.x, cell.y - topLeft.y};
}

void CanvasInput::pressLasso(ToolId tool, CanvasPoint p, PointerMods mods) {
  const PixelPoint c = reads_.mapping().clampedCell(p);
  const bool fill = toolGesture(tool) == ToolGesture::LassoFill;
  const LassoMode mode = fill ? reads_.lassoFillMode() : reads_.lassoSelectMode();
  if (mode == LassoMode::Polygon) {
    if (!lasso_) {
      lasso_ = LassoGesture{fill, {c}, c, true, mods.shift, false};
    } else if (c == lasso_->points.front() || c == lasso_->points.back()) {
      // A press on the first or the last point closes the polygon. The pointer's own cell is
      // compared, before any snapping.
      endLasso();
    } else {
      // The new point is snapped relative to the previous one, so it can differ from the cell
      // under the pointer, which the cursor keeps.
      lasso_->points.push_back(snappedSegment("line", lasso_->points.back(), c, mods.shift, false, iso()).to);
      lasso_->cursor = c;
    }
    return;
  }
  // The selecting tools come here in polygon mode only, so a freehand gesture is a fill.
  lasso_ = LassoGesture{true, {c}, c, false, false, false};
}

void CanvasInput::pressSelection(CanvasPoint p, PointerMods mods) {
  const CanvasMapping m = reads_.mapping();
  const PixelPoint c = m.clampedCell(p);
  const auto selection = reads_.selection();
  // A press inside the selection may be a move or a click, so it is held back: a move to another
  // cell starts the drag, a release clears the selection. Copying is tested apart because its Alt
  // would otherwise read as Subtract.
  if (contains(selection, c) && reads_.selectionMode() == SelectionMode::New &&
      (mods.copy() || !modifierSelectionMode(mods))) {
    pendingSelMove_ = PendingSelectionMove{c, mods.copy()};
    return;
  }
  SelectionDrag drag;
  drag.mode = modeFor(mods);
  drag.lasso = toolTraits(reads_.tool()).lasso;
  drag.start = drag.current = c;
  if (drag.lasso) {
    drag.points = {m.clampedPoint(p)};
    // Alt held at the press has already chosen the mode, so keyPress must not also take it as the
    // start of a straight edge.
    drag.altAtStart = mods.alt;
  }
  selDrag_ = std::move(drag);
}

void CanvasInput::pressTool(ToolId tool, CanvasPoint p, PointerMods mods) {
  const CanvasMapping m = reads_.mapping();
  const PixelPoint cell = m.cellAt(p);
  const ToolGesture gesture = toolGesture(tool);
  if (gesture == ToolGesture::Move) {
    if (mods.copy()) {
      if (auto top = cb_.onBeginCopyDrag ? cb_.onBeginCopyDrag() : std::nullopt) startFloatingDrag(cell, *top);
      return;
    }
    // An existing selection is enough to move. Without one, onArmMoveTarget must accept the cell,
    // and if it is unset or refuses, the press does nothing.
    if (!reads_.selection() && !(cb_.onArmMoveTarget && cb_.onArmMoveTarget(cell.x, cell.y, mods.meta || mods.ctrl)))
      return;
    // Nothing is lifted yet; moveOverCanvas begins the move once the pointer has travelled far
    // enough.
    pendingMove_ = PendingMove{cell, p};
    return;
  }
  // Comes before the switch so that the tool's own gesture doesn't start under an Alt pick. The
  // flag keeps picking as the pointer is dragged.
  if (toolTraits(tool).pickOnAlt && mods.alt) {
    altEyedrop_ = true;
    call(cb_.onEyedrop, cell.x, cell.y);
    return;
  }
  switch (gesture) {
    case ToolGesture::Shape:
      shape_ = ShapeDrag{cell, cell, mods.shift, mods.alt};
      return;
    case ToolGesture::IsoShape:
      pressIsoShape(cell);
      return;
    case ToolGesture::Gradient:
      gradient_ = GradientGesture{cell, cell, mods.shift};
      return;
    case ToolGesture::Polyline:
      pressPolyline(m.clampedCell(p), mods);
      return;
    case ToolGesture::Text:
      // The open box is stamped at its old place before its position is overwritten.
      if (textBox_) call(cb_.onTextStamp, textBox_->x, textBox_->y);
      textBox_ = cell;
      return;
    case ToolGesture::Fill:
      call(cb_.onFill, cell.x, cell.y);
      return;
    case ToolGesture::Pick:
      call(cb_.onEyedrop, cell.x, cell.y);
      return;
    case ToolGesture::Stroke:
      stroke_ = StrokeGesture{false};
      call(cb_.onStrokeStart, mods.shift);
      call(cb_.onPixelDraw, cell.x, cell.y, false, mods.alt);
      return;
    default:
      return;
  }
}

// The release uses the same result, so the preview and the drawn shape agree. The kind is read
// from the tool now, so switching between shape tools changes the shape being dragged.
std::optional<SnappedSegment> CanvasInput::shapeInProgress() const {
  if (shape_)
    return snappedSegment(shapeKind(reads_.tool()), shape_->anchor, shape_->cursor, shape_->constrain,
                          shape_->fromCenter, iso());
  if (polyline_) return snappedSegment("line", polyline_->anchor, polyline_->cursor, polyline_->constrain, false, iso());
  return std::nullopt;
}

std::optional<SnappedSegment> CanvasInput::gradientInProgress() const {
  if (!gradient_) return std::nullopt;
  const ShapeBox box = constrainShape("line", gradient_->anchor, gradient_->cursor, {gradient_->constrain, false});
  // Compared after the constraint. Gradients don't take part in iso snapping.
  if (box.x0 == box.x1 && box.y0 == box.y1) return std::nullopt;
  return SnappedSegment{{box.x0, box.y0}, {box.x1, box.y1}, std::nullopt};
}

// The first press sets the anchor, each further one draws a segment, and one that ends on the
// anchor finishes. With snapping and Shift off, presses at (0,0), (5,0) and (5,0) anchor, draw one
// segment and end.
void CanvasInput::pressPolyline(PixelPoint c, PointerMods mods) {
  if (!polyline_) {
    polyline_ = PolylineGesture{c, c, mods.shift};
    return;
  }
  const SnappedSegment seg = snappedSegment("line", polyline_->anchor, c, mods.shift, false, iso());
  if (seg.to == polyline_->anchor) {
    polyline_.reset();
    return;
  }
  call(cb_.onDrawShape, seg.from.x, seg.from.y, seg.to.x, seg.to.y, seg.iso);
  // The next segment starts at the snapped end, not at the pointer's cell, so the segments join.
  polyline_->anchor = seg.to;
  polyline_->cursor = c;
}

// ---- move ----------------------------------------------------------------------------

void CanvasInput::move(double x, double y, PointerMods mods) {
  const CanvasMapping m = reads_.mapping();
  const CanvasPoint p = m.toCanvas(x, y);
  const bool over = m.overCanvas(p);
  // Leaving is handled before the gestures follow the pointer, so a stroke that ends at the edge
  // draws no further cell outside.
  if (over_ && !over) leaveCanvas();
  over_ = over;
  followWindow(p, mods, over);
  if (over) moveOverCanvas(p, mods);
}

// The gestures up to the gradient follow the pointer on and off the canvas. The rest are advanced
// here only while it is off the canvas, since moveOverCanvas does so inside it.
bool CanvasInput::followWindow(CanvasPoint p, PointerMods mods, bool over) {
  const CanvasMapping m = reads_.mapping();
  const PixelPoint c = m.clampedCell(p);
  const PixelPoint cell = m.cellAt(p);
  if (iso_) {
    // Height counts rows upward from the release: released at row 20, a pointer at row 14 gives 6,
    // and one at or below row 20 gives 1.
    if (iso_->height) iso_->height = std::max(1, iso_->releaseY - cell.y);
    else iso_->cursor = cell;
    return true;
  }
  if (shape_) {
    shape_->cursor = c;
    shape_->constrain = mods.shift;
    shape_->fromCenter = mods.alt;
    return true;
  }
  if (polyline_) {
    polyline_->cursor = c;
    polyline_->constrain = mods.shift;
    return true;
  }
  if (lasso_ && lasso_->clickMode) {
    lasso_->cursor = c;
    lasso_->constrain = mods.shift;
    return true;
  }
  if (gradient_) {
    gradient_->cursor = c;
    gradient_->constrain = mods.shift;
    return true;
  }
  if (over) return false;
  // A stroke in a wrapping document continues past the edge, and the cell is passed on unclamped.
  if (stroke_ && reads_.wraps && reads_.wraps()) {
    call(cb_.onPixelDraw, cell.x, cell.y, stroke_->erase, mods.alt);
  } else if (selDrag_) {
    // A rectangle moves its corner and a freehand outline gains a point. During a straight stretch
    // only the tip moves, so the stretch stays one edge.
    if (!selDrag_->lasso) selDrag_->current = c;
    else if (selDrag_->straight) selDrag_->tip = m.clampedPoint(p);
    else selDrag_->points.push_back(m.clampedPoint(p));
  } else if (floatDrag_) {
    const PixelPoint to = minus(cell, floatDrag_->dx, floatDrag_->dy);
    call(cb_.onFloatingMove, to.x, to.y);
  }
  return true;
}

void CanvasInput::moveOverCanvas(CanvasPoint p, PointerMods mods) {
  const CanvasMapping m = reads_.mapping();
  const PixelPoint c = m.clampedCell(p);
  const PixelPoint cell = m.cellAt(p);
  if (lassoFreehand()) {
    if (lasso_->straight) {
      lasso_->cursor = c;
      lasso_->constrain = mods.shift;
    } else if (!(c == lasso_->points.back())) {
      // A cell is added only when it differs from the last, so resting in one cell adds no
      // duplicates.
      lasso_->points.push_back(c);
    }
    return;
  }
  if (wand_) {
    // The first 4 units of travel are a dead zone and the rest is the tolerance: from (0,0) to
    // (30,40) the distance is 50 and the tolerance 46. Once dragging is set it stays set, so
    // coming back to the start doesn't turn the drag into a click.
    const double n = std::hypot(p.x - wand_->start.x, p.y - wand_->start.y);
    if (n >= 4) {
      wand_->dragging = true;
      call(cb_.onWandPreview, cell.x, cell.y, wand_->mode, std::round(n - 4));
    }
    return;
  }
  // A position over the canvas can still lie outside the document; it is reported as no cell.
  const std::optional<PixelPoint> hovered = m.inDocument(cell) ? std::optional(cell) : std::nullopt;
  hovered_ = hovered;
  call(cb_.onHover, hovered);
  if (pendingMove_) {
    const PendingMove pending = *pendingMove_;
    // Both conditions are needed: when zoomed in, 4 units can stay within one cell, and when
    // zoomed out, a slight tremor crosses several.
    if ((std::abs(p.x - pending.start.x) >= 4 || std::abs(p.y - pending.start.y) >= 4) && !(cell == pending.cell)) {
      // Cleared before the move is asked for, so a refused move isn't tried again until the next
      // press.
      pendingMove_.reset();
      if (auto top = cb_.onBeginMove ? cb_.onBeginMove(pending.cell.x, pending.cell.y, false, std::nullopt)
                                     : std::nullopt) {
        // The offset is taken from the pressed cell and the pixels then catch up. Pressed at (3,3)
        // with the corner at (1,1), a pointer now at (5,3) puts them at (3,1).
        startFloatingDrag(pending.cell, *top);
        const PixelPoint to = minus(cell, floatDrag_->dx, floatDrag_->dy);
        call(cb_.onFloatingMove, to.x, to.y);
      }
    }
    return;
  }
  if (pendingSelMove_) {
    const PendingSelectionMove pending = *pendingSelMove_;
    if (cell == pending.cell) return;
    pendingSelMove_.reset();
    // The selection may have changed since the press, so the pressed cell is checked again.
    if (!contains(reads_.selection(), pending.cell)) return;
    std::optional<PixelPoint> top;
    if (pending.copy) top = cb_.onBeginCopyDrag ? cb_.onBeginCopyDrag() : std::nullopt;
    else if (cb_.onBeginMove) top = cb_.onBeginMove(pending.cell.x, pending.cell.y, false, false);
    if (top) {
      startFloatingDrag(pending.cell, *top);
      const PixelPoint to = minus(cell, floatDrag_->dx, floatDrag_->dy);
      call(cb_.onFloatingMove, to.x, to.y);
    }
    return;
  }
  // followWindow has already advanced these for the same move.
  if (shape_ || polyline_ || gradient_ || iso_ || (lasso_ && lasso_->clickMode)) return;
  if (floatDrag_) {
    const PixelPoint to = minus(cell, floatDrag_->dx, floatDrag_->dy);
    call(cb_.onFloatingMove, to.x, to.y);
  } else if (selDrag_) {
    if (!selDrag_->lasso) selDrag_->current = c;
    else if (selDrag_->straight) selDrag_->tip = m.clampedPoint(p);
    else selDrag_->points.push_back(m.clampedPoint(p));
  } else if (altEyedrop_) {
    if (m.inDocument(cell)) call(cb_.onEyedrop, cell.x, cell.y);
  } else if (stroke_) {
    call(cb_.onPixelDraw, cell.x, cell.y, stroke_->erase, mods.alt);
  }
}

// ---- release and leave ---------------------------------------------------------------

void CanvasInput::release(PointerButton button, double x, double y, PointerMods mods) {
  // The first gesture found in this order takes the release. The iso shape, the shape and the
  // gradient ignore buttons other than the primary one. A polyline or a polygon lasso has no
  // branch here and so stays open.
  const CanvasMapping m = reads_.mapping();
  const CanvasPoint p = m.toCanvas(x, y);
  const bool over = m.overCanvas(p);
  (void)mods;
  syncIsoKey();
  if (iso_) {
    // The release that ends the base drag fixes it; the height follows the pointer next.
    if (button == PointerButton::Primary && !iso_->height) {
      iso_->height = 1;
      // The row that later heights are measured from. With 20 here, the height stays 1 until the
      // pointer reaches row 18, which gives 2.
      iso_->releaseY = m.cellAt(p).y;
      reportIsoStage();
    }
    return;
  }
  if (shape_) {
    if (button != PointerButton::Primary) return;
    // Taken before the reset, as it is computed from the gesture. A click without a drag still
    // reports a shape, whereas the gradient reports nothing when its ends meet.
    const SnappedSegment seg = *shapeInProgress();
    shape_.reset();
    call(cb_.onDrawShape, seg.from.x, seg.from.y, seg.to.x, seg.to.y, seg.iso);
    return;
  }
  if (gradient_) {
    if (button != PointerButton::Primary) return;
    const auto ends = gradientInProgress();
    gradient_.reset();
    if (ends) call(cb_.onDrawGradient, ends->from.x, ends->from.y, ends->to.x, ends->to.y);
    return;
  }
  if (lassoFreehand()) {
    // Released with Alt still down, the pending straight edge has not been added yet, so it is
    // added here as keyRelease would do.
    if (lasso_->straight)
      lasso_->points.push_back(
          snappedSegment("line", lasso_->points.back(), lasso_->cursor, lasso_->constrain, false, iso()).to);
    endLasso();
    return;
  }
  if (floatDrag_) {
    // Just the drag ends; the pixels go on floating until something commits them.
    floatDrag_.reset();
    return;
  }
  if (altEyedrop_) {
    altEyedrop_ = false;
    return;
  }
  if (selDrag_) {
    endSelectionDrag();
    return;
  }
  if (stroke_) {
    stroke_.reset();
    call(cb_.onStrokeEnd);
    return;
  }
  if (wand_) {
    const WandPress wand = *wand_;
    wand_.reset();
    // A drag keeps its last preview. A plain click selects only if the pointer is still on the
    // pressed cell.
    if (wand.dragging) call(cb_.onWandPreviewCommit);
    else if (over && m.cellAt(p) == wand.cell) call(cb_.onSelectSimilar, wand.cell.x, wand.cell.y, wand.mode);
    return;
  }
  pendingMove_.reset();
  // The press inside the selection never became a move, so it counts as a click and clears the
  // selection.
  if (pendingSelMove_) {
    pendingSelMove_.reset();
    call(cb_.onClearSelection);
  }
}

void CanvasInput::leave() {
  // If a move has already seen the pointer off the canvas, the leaving isn't reported again.
  if (over_) leaveCanvas();
  over_ = false;
}

void CanvasInput::leaveCanvas() {
  hovered_.reset();
  call(cb_.onHover, std::optional<PixelPoint>());
  if (shape_) return;
  // Held-back moves are dropped, so coming back with the button down doesn't start one.
  pendingSelMove_.reset();
  pendingMove_.reset();
  if (wand_) {
    if (wand_->dragging) call(cb_.onWandPreviewCancel);
    wand_.reset();
  }
  const bool wrapStroke = stroke_ && reads_.wraps && reads_.wraps();
  // These go on outside the canvas through followWindow. Another stroke ends at the edge and does
  // not resume on return, while a freehand lasso is kept and collects points again once the
  // pointer is back.
  if (floatDrag_ || selDrag_ || wrapStroke) return;
  if (stroke_) {
    stroke_.reset();
    call(cb_.onStrokeEnd);
  }
}

// ---- ends ----------------------------------------------------------------------------

void CanvasInput::endLasso() {
  if (!lasso_) return;
  // Moved out before the reset, so no lasso is in progress when the callbacks run.
  const LassoGesture lasso = std::move(*lasso_);
  lasso_.reset();
  if (lasso.points.empty()) return;
  if (lasso.fill) {
    call(cb_.onDrawPolygon, lasso.points);
    return;
  }
  const CanvasMapping m = reads_.mapping();
  // The points are cells, so the outline is run through their centres. Fewer than three points
  // give an empty set, which is still combined with the selection.
  std::vector<CanvasPoint> centres;
  for (const PixelPoint& c : lasso.points)
    centres.push_back({(c.x + 0.5) * m.pixelSize, (c.y + 0.5) * m.pixelSize});
  const CellSet cells = cellsInPolygon(centres, m.pixelSize, m.width, m.height);
  // Uses the mode chosen in the options, not the modifiers, because Shift constrains the edges in
  // this gesture.
  call(cb_.onSelectionChange,
       combineSelection(reads_.selection(), cells, nameIn(selectionModeNames, reads_.selectionMode())));
}

CellSet CanvasInput::selectionDragCells() const {
  if (!selDrag_) return {};
  const CanvasMapping m = reads_.mapping();
  if (selDrag_->lasso) {
    std::vector<CanvasPoint> points = selDrag_->points;
    // The unfinished straight edge counts as part of the outline, for the preview and for the
    // release alike.
    if (selDrag_->tip) points.push_back(*selDrag_->tip);
    return cellsInPolygon(points, m.pixelSize, m.width, m.height);
  }
  const ShapeBox box = constrainShape("rect", selDrag_->start, selDrag_->current,
                                      {selDrag_->constrain, selDrag_->fromCenter});
  // The corners come in any order, and constraining or growing from the centre can push them
  // outside, so they are sorted and clamped. Corners (5,2) and (1,4) give columns 1 to 5 and rows
  // 2 to 4, 15 cells with both ends included. The document must be at least one cell wide and
  // high.
  const int x0 = std::clamp(std::min(box.x0, box.x1), 0, m.width - 1);
  const int x1 = std::clamp(std::max(box.x0, box.x1), 0, m.width - 1);
  const int y0 = std::clamp(std::min(box.y0, box.y1), 0, m.height - 1);
  const int y1 = std::clamp(std::max(box.y0, box.y1), 0, m.height - 1);
  CellSet cells;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) cells.push_back({x, y});
  return cells;
}

void CanvasInput::endSelectionDrag() {
  // The cells and the mode are read before the reset; a selection drag must be in progress.
  const CellSet cells = selectionDragCells();
  const SelectionMode mode = selDrag_->mode;
  selDrag_.reset();
  call(cb_.onSelectionChange, combineSelection(reads_.selection(), cells, nameIn(selectionModeNames, mode)));
}

// ---- keys and tool changes -----------------------------------------------------------

void CanvasInput::setModifierFlags(PointerMods mods) {
  if (shape_) {
    shape_->constrain = mods.shift;
    shape_->fromCenter = mods.alt;
  }
  if (polyline_) polyline_->constrain = mods.shift;
  if (lasso_ && lasso_->clickMode) lasso_->constrain = mods.shift;
  if (gradient_) gradient_->constrain = mods.shift;
  // For a rectangle, modifiers held at the press choose the mode. Pressing or releasing them
  // afterwards sets the constraint, which moves leave alone.
  if (selDrag_ && !selDrag_->lasso) {
    selDrag_->constrain = mods.shift;
    selDrag_->fromCenter = mods.alt;
  }
}

bool CanvasInput::keyPress(GestureKey key, PointerMods mods) {
  switch (key) {
    case GestureKey::Shift:
    case GestureKey::Alt:
      setModifierFlags(mods);
      if (key == GestureKey::Alt) {
        // Alt begins a straight stretch with no length at the last point. Testing the flag keeps a
        // repeating key from starting it again.
        if (lassoFreehand() && !lasso_->straight) {
          lasso_->straight = true;
          lasso_->cursor = lasso_->points.back();
        } else if (selDrag_ && selDrag_->lasso && !selDrag_->altAtStart && !selDrag_->straight) {
          selDrag_->straight = true;
          selDrag_->tip = selDrag_->points.back();
        }
      }
      return false;
    case GestureKey::Escape:
      // Discards the unfinished part only: polyline segments already reported stay drawn.
      if (shape_) shape_.reset();
      else if (polyline_) polyline_.reset();
      else if (lasso_ && lasso_->clickMode) lasso_.reset();
      else if (gradient_) gradient_.reset();
      else if (iso_) dropIso();
      else return false;
      return true;
    case GestureKey::Enter:
      if (polyline_) polyline_.reset();
      else if (lasso_ && lasso_->clickMode) endLasso();
      else return false;
      return true;
    case GestureKey::Backspace:
      if (!lasso_ || !lasso_->clickMode) return false;
      // Removing the sole remaining point ends the lasso, so a lasso in progress keeps at least
      // one point and its first and last can be read.
      if (lasso_->points.size() <= 1) lasso_.reset();
      else lasso_->points.pop_back();
      return true;
    case GestureKey::Other:
      return false;
  }
  return false;
}

void CanvasInput::keyRelease(GestureKey key, PointerMods mods) {
  if (key != GestureKey::Shift && key != GestureKey::Alt) return;
  setModifierFlags(mods);
  if (key != GestureKey::Alt) return;
  if (lassoFreehand() && lasso_->straight) {
    // Fixes the straight edge as a point, and the outline continues freehand from there. Lasso
    // edges snap like lines; the selection outline below takes the tip as it is.
    lasso_->points.push_back(
        snappedSegment("line", lasso_->points.back(), lasso_->cursor, lasso_->constrain, false, iso()).to);
    lasso_->straight = false;
  } else if (selDrag_ && selDrag_->lasso && selDrag_->straight) {
    if (selDrag_->tip) selDrag_->points.push_back(*selDrag_->tip);
    selDrag_->tip.reset();
    selDrag_->straight = false;
  }
}

void CanvasInput::toolChanged(ToolId tool) {
  // A shape drag survives a change between shape tools, and a lasso one between lasso tools.
  // Strokes, selection drags, wand presses and floating drags are left to end by themselves.
  if (!isShapeTool(tool)) shape_.reset();
  polyline_.reset();
  if (!toolTraits(tool).lasso) lasso_.reset();
  gradient_.reset();
  dropIso();
  if (toolGesture(tool) != ToolGesture::Text) textBox_.reset();
}

}  // namespace dad
