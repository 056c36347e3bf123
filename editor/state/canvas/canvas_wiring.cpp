/*
 * Builds two bundles of closures through which the canvas gestures reach the editing state: one to
 * read it, one to act on it. The reads fetch tool, selection, options and settings when they are
 * called, so a change shows at the next call without wiring again. The callbacks hand pen strokes
 * to the pen, shapes and fills to the tool operations, and selection work to editSelection. Both
 * bundles refer to the editing state without owning it, so it has to outlive them.
 */
#include "editor/state/canvas/canvas_wiring.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "editor/state/tools/pen_stroke.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/tools/tool_operations.h"

namespace dad {

namespace {

// The fallback covers an empty settings source as well as a value that is not a string.
std::string textOf(const SettingsSource& settings, std::string_view key, std::string fallback) {
  const Json value = settings ? settings(key) : Json();
  return value.is_string() ? value.get<std::string>() : fallback;
}

// Whole and fractional numbers both pass; a number stored as text gives the fallback.
double numberOf(const SettingsSource& settings, std::string_view key, double fallback) {
  const Json value = settings ? settings(key) : Json();
  return value.is_number() ? value.get<double>() : fallback;
}

}  // namespace

IsoSolid isoSolidFor(const IsoSolidDraw& d) {
  IsoSolid solid;
  // A shape name the table lacks becomes a cube instead of failing.
  solid.shape = valueIn(isoShapeKindNames, d.shape).value_or(IsoShapeKind::Cube);
  solid.x = d.x;
  solid.y = d.y;
  // Measures the gesture left unset go in as 0; the height is not optional and passes as it is.
  solid.size = {d.w.value_or(0), d.d.value_or(0), d.h, d.dia.value_or(0)};
  solid.ratio = {d.ratioW, d.ratioH};
  solid.chamfer = d.chamfer.value_or(0);
  return solid;
}

// The settings source is copied into each closure that needs it, while the state is captured by
// reference.
CanvasReads canvasReadsFor(EditingState& state, SettingsSource settings, std::function<CanvasMapping()> mapping,
                           std::function<bool()> isoSnapOn, std::function<bool()> isoGuideOn) {
  CanvasReads r;
  r.mapping = std::move(mapping);
  r.tool = [&state] { return state.currentTool(); };
  r.selection = [&state]() -> std::optional<CellSet> {
    // An empty set is reported as no selection, so readers have a single case for nothing
    // selected.
    CellSet cells = selectionCells(state.selectionState().selection);
    if (cells.empty()) return std::nullopt;
    return cells;
  };
  r.selectionMode = [&state] { return state.selectionState().mode; };
  // Hands out a copy of the position and size, not a reference into the selection state, which may
  // drop its floating pixels later.
  r.floating = [&state]() -> std::optional<FloatingBox> {
    const auto& f = state.selectionState().floating;
    if (!f) return std::nullopt;
    return FloatingBox{f->x, f->y, f->width, f->height};
  };
  r.lassoFillMode = [&state] { return state.toolOptions().lassoFillMode; };
  r.lassoSelectMode = [&state] { return state.toolOptions().lassoSelectMode; };
  r.wraps = [&state] { return state.tile().has_value(); };
  r.penRightClick = [settings] { return textOf(settings, "pen.rightClick", "menu"); };
  // The flag is asked first, so no snap settings are read while snapping is off; a missing flag
  // function counts as off.
  r.isoSnap = [settings, on = std::move(isoSnapOn)]() -> std::optional<CanvasReads::IsoSnap> {
    if (!on || !on()) return std::nullopt;
    CanvasReads::IsoSnap snap;
    snap.mode = textOf(settings, "iso.snap.mode", "auto");
    snap.pattern = textOf(settings, "iso.snap.pattern", "2");
    const Json degrees = settings ? settings("iso.snap.degrees") : Json();
    // Without a numeric setting, the degrees keep the default that IsoSnap starts with.
    if (degrees.is_number()) snap.degrees = degrees.get<double>();
    return snap;
  };
  r.isoShape = [&state, settings, guide = std::move(isoGuideOn)] {
    IsoShapeReads iso;
    const ToolOptions& options = state.toolOptions();
    // The name comes from the same table in which isoSolidFor looks a shape up, so a kind survives
    // the trip through text.
    iso.kind = std::string(nameIn(isoShapeKindNames, options.isoShapeKind));
    iso.chamfer = options.isoShapeChamfer;
    iso.tileW = numberOf(settings, "iso.guide.tileW", 16);
    iso.ratioW = numberOf(settings, "iso.guide.ratioW", 2);
    iso.ratioH = numberOf(settings, "iso.guide.ratioH", 1);
    // The guide function is empty by default, and then there is no snapping to the guide.
    iso.snapToGuide = guide && guide();
    // Another tab has another editor; a resize changes the size.
    const Document& doc = state.editor().doc();
    // The editor's address followed by the size, such as "<address>:32x16", so the key changes
    // when either does.
    iso.draftKey = std::to_string(reinterpret_cast<std::uintptr_t>(&state.editor())) + ":" +
                   std::to_string(doc.width) + "x" + std::to_string(doc.height);
    return iso;
  };
  return r;
}

// The closures keep a plain pointer to the state, and what they use of it is fetched anew at each
// call.
CanvasCallbacks canvasCallbacksFor(EditingState& state,
                                   std::function<void(const std::optional<std::string>& color)> pick) {
  CanvasCallbacks c;
  EditingState* s = &state;
  c.onStrokeStart = [s](bool line) { startStroke(s->penStrokes(), line); };
  c.onPixelDraw = [s](int x, int y, bool erase, bool alt) { setPixel(s->penStrokes(), x, y, erase, alt); };
  // Ending goes through the editing state rather than straight to the pen strokes, unlike the
  // start and the pixels.
  c.onStrokeEnd = [s] { s->endPenStroke(); };
  c.onFill = [s](int x, int y) { fill(s->toolOperations(), x, y); };
  // An empty pick function is allowed; the eyedrop then does nothing.
  c.onEyedrop = [s, pick = std::move(pick)](int x, int y) {
    if (pick) pick(s->getPixelColor(x, y));
  };
  c.onDrawShape = [s](int x0, int y0, int x1, int y1, const std::optional<std::vector<int>>& iso) {
    drawShape(s->toolOperations(), x0, y0, x1, y1, iso);
  };
  c.onDrawPolygon = [s](const std::vector<PixelPoint>& points) { drawPolygon(s->toolOperations(), points, true); };
  c.onDrawGradient = [s](int x0, int y0, int x1, int y1) { drawGradient(s->toolOperations(), x0, y0, x1, y1); };
  // Replaces the whole selection with the given cells as texts; no cells means an empty selection.
  c.onSelectionChange = [s](const std::optional<CellSet>& cells) {
    s->setSelection(cells ? selectionTexts(*cells) : Selection{});
  };
  c.onClearSelection = [s] { s->editSelection([](SelectionEdits& e) { clearSelection(e); }); };
  // The inner closure captures this call's arguments by reference, so it must not be kept beyond
  // the call. The same holds for the other edits below that take arguments.
  c.onSelectSimilar = [s](int x, int y, SelectionMode mode) {
    s->editSelection([&](SelectionEdits& e) { selectSimilarAt(e, x, y, mode); });
  };
  c.onWandPreview = [s](int x, int y, SelectionMode mode, double tolerance) {
    s->editSelection([&](SelectionEdits& e) { previewSimilar(e, x, y, mode, tolerance); });
  };
  c.onWandPreviewCommit = [s] { s->editSelection([](SelectionEdits& e) { commitSimilarPreview(e); }); };
  c.onWandPreviewCancel = [s] { s->editSelection([](SelectionEdits& e) { cancelSimilarPreview(e); }); };
  // Returns what beginMove answers, passed through editSelection; beginning a copy drag and arming
  // a move target do likewise.
  c.onBeginMove = [s](int x, int y, bool pickLayer, std::optional<bool> all) {
    return s->editSelection([&](SelectionEdits& e) { return beginMove(e, x, y, pickLayer, all); });
  };
  c.onBeginCopyDrag = [s] { return s->editSelection([](SelectionEdits& e) { return beginCopyDrag(e); }); };
  c.onArmMoveTarget = [s](int x, int y, bool force) {
    return s->editSelection([&](SelectionEdits& e) { return armMoveTarget(e, x, y, force); });
  };
  c.onFloatingMove = [s](int x, int y) { s->editSelection([&](SelectionEdits& e) { setFloatingPos(e, x, y); }); };
  c.onCommitFloating = [s] { s->editSelection([](SelectionEdits& e) { commitFloating(e); }); };
  c.onDrawIsoShape = [s](const IsoSolidDraw& solid) { drawIsoShape(s->toolOperations(), isoSolidFor(solid)); };
  return c;
}

}  // namespace dad
