/*
 * Paints guides, slices, the transform frame, puppet pins and the mesh over the canvas, and turns
 * left presses on the editable ones into drags. A press is offered to the frame, the pins or the
 * mesh first, then to the slices or the symmetry axes. What it grabbed stays in a member until
 * release clears it, and move applies each step to the state at once. Session and document are
 * read afresh for every event and paint; takeChange compares them with the copies kept from its
 * last change.
 */
#include "editor/canvas/overlay_layer.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "editor/canvas/overlay_colors.h"
#include "editor/canvas/overlay_guides.h"
#include "editor/canvas/overlay_mesh.h"
#include "editor/canvas/overlay_slices.h"
#include "editor/canvas/overlay_transform.h"
#include "editor/core/raster/symmetry.h"
#include "editor/state/canvas/guide_lines.h"
#include "editor/state/render_snapshot.h"
#include "editor/state/tools/symmetry_centre_drag.h"
#include "editor/state/tools/tool_ids.h"
#include "editor/state/warp/warp_edits.h"
#include "editor/state/warp/warp_session.h"
#include "editor/state/warp/warp_session_view.h"

namespace dad {
namespace {

// Falls back when there is no source and also when the value has another type, so a number stored
// under a colour key counts as unset.
std::string settingText(const SettingsSource& s, std::string_view key, std::string_view fallback) {
  if (!s) return std::string(fallback);
  const Json v = s(key);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

double settingNumber(const SettingsSource& s, std::string_view key, double fallback) {
  if (!s) return fallback;
  const Json v = s(key);
  return v.is_number() ? v.get<double>() : fallback;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

CanvasOverlayLayer::CanvasOverlayLayer(CanvasOverlaysView state, SettingsSource settings)
    : state_(state), settings_(std::move(settings)) {}

// A running transform with four corners and a pivot comes first; otherwise the move tool's box
// serves as a dormant frame, and without either there is none. Painting, pressing, moving and the
// cursor all go through here, so they agree on which frame exists.
std::optional<TransformFrameView> CanvasOverlayLayer::frameView(const CanvasMapping& m) const {
  const WarpSessionView view = warpSessionView(state_.transform());
  TransformFrameView v;
  if (view.transformCorners && view.transformCorners->size() == 4 && view.transformPivot) {
    for (size_t k = 0; k < 4; ++k) v.corners[k] = (*view.transformCorners)[k];
    v.pivot = *view.transformPivot;
  } else if (const auto box = moveFrame()) {
    const double x0 = box->x, y0 = box->y, x1 = box->x + box->w, y1 = box->y + box->h;
    // The corners go round from the top left to the top right, bottom right and bottom left. The
    // far edges are exclusive: x = 3 with w = 5 spans 3 to 8, which puts the pivot at 5.5.
    v.corners = {Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}};
    v.pivot = {(x0 + x1) / 2, (y0 + y1) / 2};
    v.dormant = true;
    // The handles hide while the tool is dragging; without the callback they stay.
    v.showHandles = !(moveGestureRunning && moveGestureRunning());
  } else {
    return std::nullopt;
  }
  v.pixelSize = m.pixelSize;
  v.canvasWidth = m.shownWidth();
  v.canvasHeight = m.shownHeight();
  return v;
}

std::optional<MaskRect> CanvasOverlayLayer::moveFrame() const {
  // Without moveFrameActivate a press could not turn the box into a transform, so no frame is
  // offered at all.
  if (!moveFrameActivate || toolGesture(state_.currentTool()) != ToolGesture::Move) return std::nullopt;
  return moveFrameBounds(state_.warpActions());
}

void CanvasOverlayLayer::paintGuides(QPainter& painter, const CanvasMapping& m) {
  const Document& doc = state_.doc();
  const int P = m.pixelSize;
  painter.save();
  painter.translate(m.originX, m.originY);
  // Without its callback the base grid is on, while the iso guide below stays off.
  const bool baseOn = showBaseGrid ? showBaseGrid() : true;
  // The minimum zoom is inclusive: with a setting of 4 the grid shows at 4 px per pixel and is
  // gone at 3.
  if (baseOn && doc.meta.baseSize && P >= settingNumber(settings_, "grid.base.minZoom", 1)) {
    const bool iso = doc.meta.perspective == std::string("iso");
    paintBaseGrid(painter, P, baseGridLines(doc.width, doc.height, *doc.meta.baseSize, iso), iso,
                  overlayColor(settingText(settings_, "grid.base.color", "auto"), "#14141a4d"));
  }
  if (showIsoGuide && showIsoGuide() && P >= settingNumber(settings_, "iso.guide.minZoom", 1)) {
    paintIsoGuide(painter, P,
                  isoGuideLines(doc.width, doc.height, settingNumber(settings_, "iso.guide.tileW", 16),
                                settingNumber(settings_, "iso.guide.ratioW", 2),
                                settingNumber(settings_, "iso.guide.ratioH", 1)),
                  overlayColor(settingText(settings_, "iso.guide.color", "auto"), "#14141a30"));
  }
  if (terrainBases) {
    std::vector<TerrainFootprint> bases;
    for (const TerrainBaseMark& b : terrainBases()) bases.push_back({b.tile, b.baseX, b.baseY});
    if (!bases.empty())
      paintTerrainBases(painter, P, bases, overlayColor(settingText(settings_, "grid.base.color", "auto"), "#14141a4d"));
  }
  paintSymmetryGuides(painter, P, symmetryGuideLines(state_.symmetry(), doc.width, doc.height));
  const bool sliceTool = toolGesture(state_.currentTool()) == ToolGesture::Slice;
  // The slice tool shows the slices whatever the switch says; other tools need showSlices.
  if ((sliceTool || (showSlices && showSlices())) && !doc.slices.empty()) {
    paintSlices(painter, P, doc.slices, state_.sliceActions().selectedSliceId, sliceTool);
  }
  if (slices_.newSlice()) paintNewSlice(painter, P, *slices_.newSlice());
  painter.restore();
}

void CanvasOverlayLayer::paintEditors(QPainter& painter, const CanvasMapping& m) {
  const int P = m.pixelSize;
  painter.save();
  painter.translate(m.originX, m.originY);
  const WarpSessionView view = warpSessionView(state_.transform());
  if (const auto frame = frameView(m)) paintTransformFrame(painter, *frame);
  if (view.puppetPins) paintPuppetPins(painter, P, *view.puppetPins);
  if (view.meshData) paintMesh(painter, P, *view.meshData, meshAnchor_ ? std::set<int>{*meshAnchor_} : std::set<int>{});
  painter.restore();
}

bool CanvasOverlayLayer::pointer(QMouseEvent* event, const CanvasMapping& m) {
  // From here on points are screen px from the canvas's corner. At 16 px per pixel, 40 is document
  // position 2.5, which is why edits divide by the pixel size and hit tests multiply by it.
  const CanvasPoint c = m.toCanvas(event->position().x(), event->position().y());
  const Point at{c.x, c.y};
  const auto q = event->modifiers();
  // Control and Meta count alike, so it does not matter which of them Qt reports for the Command
  // key.
  const DragModifiers mods{q.testFlag(Qt::ShiftModifier), q.testFlag(Qt::AltModifier),
                           q.testFlag(Qt::MetaModifier) || q.testFlag(Qt::ControlModifier)};
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() != Qt::LeftButton) return false;
      // The slices and axes get the press only when press() declined it.
      return press(at, mods, m) || pressSliceOrAxis(at, mods, m);
    case QEvent::MouseButtonDblClick: {
      if (event->button() != Qt::LeftButton) return false;
      const Document& doc = state_.doc();
      if (!nearSymmetryAxis(state_.symmetry(), doc.width, doc.height, m.pixelSize, at)) return false;
      // The first click of the pair has already moved the centre to the pointer; the double click
      // puts it back and ends any drag, so a small move before the button comes up does not shift
      // it again.
      centreDrag_ = false;
      state_.resetSymmetryCenter();
      return true;
    }
    case QEvent::MouseMove:
      // Without a drag the move is not taken, so it goes on to the tools.
      if (!dragging()) return false;
      move(at, mods, m);
      return true;
    case QEvent::MouseButtonRelease:
      if (!dragging()) return false;
      // The slice drag must finish through its callbacks before release(), whose leave() would
      // drop it.
      if (slices_.active()) slices_.release(sliceCallbacks());
      release();
      return true;
    default:
      return false;
  }
}

// Takes the press for the warp session or the move frame. When a frame exists it alone decides;
// pins and then the mesh are tried only without one. True means the press goes no further.
bool CanvasOverlayLayer::press(Point at, DragModifiers mods, const CanvasMapping& m) {
  WarpActions& actions = state_.warpActions();
  if (const auto view = frameView(m)) {
    // The callbacks for corners and pivot are null because a press changes neither; move() passes
    // those two and leaves these out.
    const TransformFrameCallbacks cb{nullptr, nullptr, [this] { state_.armWarpCheckpoint(); },
                                     [this] { return moveFrameActivate && moveFrameActivate(); },
                                     [&actions] { (void)commitTransform(actions); }};
    // A press off the frame commits it and goes no further.
    return frame_.press(*view, at, mods, cb) || !view->dormant;
  }
  const WarpSessionView view = warpSessionView(state_.transform());
  const double P = m.pixelSize;
  if (view.puppetPins) {
    const auto& pins = *view.puppetPins;
    // Counts down so that the last pin wins where two overlap.
    for (int k = static_cast<int>(pins.size()) - 1; k >= 0; --k) {
      const Point dst = pins[static_cast<size_t>(k)].dst;
      // Measured in screen px, so a pin is as easy to grab at zoom 1 as at zoom 40.
      if (distance({dst.x * P, dst.y * P}, at) <= kPinHandleRadius) {
        state_.armWarpCheckpoint();
        pin_ = k;
        return true;
      }
    }
    // A miss on the canvas adds a pin at the pointer, and a miss outside it is left to others.
    // pin_ stays empty, so the new pin does not follow the rest of this drag.
    if (!m.overCanvas({at.x, at.y})) return false;
    addPin(actions, at.x / P, at.y / P);
    return true;
  }
  if (view.meshData) {
    const MeshData& mesh = *view.meshData;
    // Anchors are tried before handles, so an anchor wins over a handle lying on top of it; among
    // anchors the last one wins.
    for (int k = static_cast<int>(mesh.anchors.size()) - 1; k >= 0; --k) {
      const Point a = mesh.anchors[static_cast<size_t>(k)];
      if (distance({a.x * P, a.y * P}, at) <= kMeshAnchorRadius) {
        state_.armWarpCheckpoint();
        meshAnchor_ = k;
        return true;
      }
    }
    // Finds the first handle within reach, taking edges in index order and h1 before h2. A mesh
    // without this list of edges has nothing to hit.
    auto hitHandles = [&](const std::optional<std::vector<BezierEdge>>& edges, bool horizontal) {
      if (!edges) return false;
      for (int k = 0; k < static_cast<int>(edges->size()); ++k) {
        const BezierEdge& e = (*edges)[static_cast<size_t>(k)];
        for (const bool h1 : {true, false}) {
          const Point h = h1 ? e.h1 : e.h2;
          if (distance({h.x * P, h.y * P}, at) <= kMeshHandleRadius) {
            state_.armWarpCheckpoint();
            meshHandle_ = HandleDrag{horizontal, k, h1};
            return true;
          }
        }
      }
      return false;
    };
    // Horizontal edges go first, and the vertical ones are not tried once a handle is grabbed, so
    // meshHandle_ is set once at most.
    return hitHandles(mesh.hEdges, true) || hitHandles(mesh.vEdges, false);
  }
  return false;
}

bool CanvasOverlayLayer::escapeSliceDrag() { return slices_.escape(sliceCallbacks()); }

SliceEditCallbacks CanvasOverlayLayer::sliceCallbacks() {
  return {[this](const std::optional<std::string>& id) { state_.setSelectedSliceId(id); },
          [this](const std::string& id, const SliceRect& r) {
            (void)updateSlice(state_.sliceActions(), id, OpJson{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}});
          },
          [this](const SliceRect& r) {
            // The frame is told only when addSlice returned an id; a slice that was not added
            // raises no event.
            if (const auto id = addSlice(state_.sliceActions(), r); id && onSliceCreated) onSliceCreated(*id);
          }};
}

// Slices with the slice tool, then the symmetry axes, in the canvas's press order:
// never while floating pixels exist or a warp tool is on.
bool CanvasOverlayLayer::pressSliceOrAxis(Point at, DragModifiers mods, const CanvasMapping& m) {
  const ToolGesture gesture = toolGesture(state_.currentTool());
  if (state_.selectionState().floating) return false;
  if (gesture == ToolGesture::Warp) return false;
  const Document& doc = state_.doc();
  if (gesture == ToolGesture::Slice) {
    const PixelPoint cell = m.cellAt({at.x, at.y});
    slices_.press(doc.slices, state_.sliceActions().selectedSliceId, m.pixelSize, cell.x, cell.y, at,
                  sliceCallbacks());
    // The slice tool takes every press, even one that hits no slice, so the symmetry axes cannot
    // be grabbed with it.
    return true;
  }
  if (!nearSymmetryAxis(state_.symmetry(), doc.width, doc.height, m.pixelSize, at)) return false;
  centreDrag_ = true;
  // The centre goes to the pointer at the press itself, without waiting for the first move.
  const CentreDoubled c = symmetryCentreFromPointer(at, m.pixelSize, mods.shift, doc.width, doc.height);
  state_.moveSymmetryCenter(c.ax2, c.by2);
  return true;
}

// Carries on the drag that the press began, testing the members in a fixed order. Slices and the
// symmetry centre stop at the canvas's edge. The warp drags go on beyond it: at 16 px per pixel a
// pointer 8 px left of the canvas puts a pin at x = -0.5.
void CanvasOverlayLayer::move(Point at, DragModifiers mods, const CanvasMapping& m) {
  WarpActions& actions = state_.warpActions();
  const double P = m.pixelSize;
  if (slices_.active()) {
    if (!m.overCanvas({at.x, at.y})) {
      slices_.leave();  // leaving the canvas drops the drag
      return;
    }
    const PixelPoint cell = m.cellAt({at.x, at.y});
    slices_.move(cell.x, cell.y, at, sliceCallbacks());
    return;
  }
  if (centreDrag_) {
    if (!m.overCanvas({at.x, at.y})) {
      // The centre stays where the last move left it, and coming back with the button still down
      // does not resume the drag.
      centreDrag_ = false;
      return;
    }
    const Document& doc = state_.doc();
    const CentreDoubled c = symmetryCentreFromPointer(at, P, mods.shift, doc.width, doc.height);
    state_.moveSymmetryCenter(c.ax2, c.by2);
    return;
  }
  if (frame_.active()) {
    // The frame is read again at each move, since a press may have turned a dormant one into a
    // live transform and every step changes its corners. If it has gone meanwhile, the move
    // changes nothing.
    if (const auto view = frameView(m)) {
      const TransformFrameCallbacks cb{
          [&actions](const Corners& c) { setTransformCorners(actions, std::vector<Point>(c.begin(), c.end())); },
          [&actions](double x, double y) { setTransformPivot(actions, x, y); }, nullptr, nullptr, nullptr};
      frame_.move(*view, at, mods, cb);
    }
  } else if (pin_) {
    movePin(actions, *pin_, at.x / P, at.y / P);
  } else if (meshAnchor_) {
    moveMeshAnchors(actions, {{*meshAnchor_, at.x / P, at.y / P}});
  } else if (meshHandle_) {
    moveMeshHandle(actions, meshHandle_->horizontal ? EdgeDirection::Horizontal : EdgeDirection::Vertical,
                   meshHandle_->edge, meshHandle_->h1 ? HandleEnd::H1 : HandleEnd::H2, at.x / P, at.y / P);
  }
}

// Clears every kind of drag whichever was running. Nothing is committed here, because move() has
// already written the warp and symmetry edits step by step.
void CanvasOverlayLayer::release() {
  slices_.leave();
  centreDrag_ = false;
  frame_.release();
  pin_.reset();
  meshAnchor_.reset();
  meshHandle_.reset();
}

// Reading the change also consumes it: after true, the next call gives false until something
// differs again, so a caller must repaint on true. The terrain bases, the grid switches and the
// settings are not compared, so a change in them alone gives false.
bool CanvasOverlayLayer::takeChange() {
  WarpSessionView warp = warpSessionView(state_.transform());
  const std::optional<Symmetry>& symmetry = state_.symmetry();
  const Document& doc = state_.doc();
  const auto selectedSlice = state_.sliceActions().selectedSliceId;
  const auto newSlice = slices_.newSlice();
  const auto moveBox = moveFrame();
  const bool moveHandles = !(moveGestureRunning && moveGestureRunning());
  // The copies are replaced only after all seven comparisons, and `warp` is moved from last of all
  // uses, so a call that finds no change leaves them untouched.
  if (warp == shownWarp_ && symmetry == shownSymmetry_ && doc.slices == shownSlices_ &&
      selectedSlice == shownSelectedSlice_ && newSlice == shownNewSlice_ && moveBox == shownMoveFrame_ &&
      moveHandles == shownMoveHandles_) {
    return false;
  }
  shownMoveFrame_ = moveBox;
  shownMoveHandles_ = moveHandles;
  shownWarp_ = std::move(warp);
  shownSymmetry_ = symmetry;
  shownSlices_ = doc.slices;
  shownSelectedSlice_ = selectedSlice;
  shownNewSlice_ = newSlice;
  return true;
}

// An empty string means there is no frame, as opposed to a cursor chosen by one.
std::string CanvasOverlayLayer::cursorAt(double x, double y, const CanvasMapping& m) const {
  const auto view = frameView(m);
  if (!view) return "";
  const CanvasPoint c = m.toCanvas(x, y);
  return frame_.cursor(*view, {c.x, c.y});
}

}  // namespace dad
