// The canvas gestures per tool, driven by pointer and key events in stage coordinates
// and read back as the operations they asked for.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/state/canvas/canvas_input.h"

namespace dad {
namespace {

// Writes the cells in the set's own order with a space after each one, which is why expected texts
// end in a space. No set at all gives "none", so it can be told apart from an empty set, which
// gives an empty text.
std::string cellsText(const std::optional<CellSet>& cells) {
  if (!cells) return "none";
  std::string out;
  for (const PixelPoint& c : *cells) out += std::to_string(c.x) + "," + std::to_string(c.y) + " ";
  return out;
}

// An 8 x 8 document at zoom 10 whose pixel area starts at (20, 20) of the stage.
struct InputFixture {
  // These fields are the state the canvas input reads. The reads capture the fixture and look up
  // the current value on each call, so a test can change the tool or the selection between events.
  ToolId tool = ToolId::Pen;
  std::optional<CellSet> selection;
  SelectionMode mode = SelectionMode::New;
  std::optional<FloatingBox> floating;
  LassoMode lassoSelect = LassoMode::Freehand;
  LassoMode lassoFill = LassoMode::Freehand;
  bool wraps = false;
  std::string rightClick = "menu";
  // The cell handed back when a move or copy lifts pixels. It is where the floating pixels start,
  // so later "float" lines are this cell plus the distance dragged.
  std::optional<PixelPoint> liftAt = PixelPoint{0, 0};
  IsoShapeReads iso{"cube", 0, 16, 2, 1, false, "tab1:8x8"};
  std::vector<std::string> calls;
  // Declared last so that the fields its callbacks use are built before it and destroyed after it.
  // The callbacks point at this fixture, so it must not be copied or moved.
  CanvasInput input;

  InputFixture() : input(reads(), callbacks()) {}

  CanvasReads reads() {
    CanvasReads r;
    // With origin 20 and zoom 10, cell 3 covers stage positions 50 to 60, and its middle is 55.
    r.mapping = [] { return CanvasMapping{20, 20, 10, 8, 8}; };
    r.tool = [this] { return tool; };
    r.selection = [this] { return selection; };
    r.selectionMode = [this] { return mode; };
    r.floating = [this] { return floating; };
    r.lassoFillMode = [this] { return lassoFill; };
    r.lassoSelectMode = [this] { return lassoSelect; };
    r.wraps = [this] { return wraps; };
    r.penRightClick = [this] { return rightClick; };
    r.isoShape = [this] { return iso; };
    return r;
  }

  void log(std::string text) { calls.push_back(std::move(text)); }
  static std::string xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

  CanvasCallbacks callbacks() {
    CanvasCallbacks c;
    c.onStrokeStart = [this](bool line) { log(line ? "start line" : "start"); };
    // The last argument is dropped, so tests can't tell calls apart by it.
    c.onPixelDraw = [this](int x, int y, bool erase, bool) { log((erase ? "erase " : "draw ") + xy(x, y)); };
    c.onStrokeEnd = [this] { log("end"); };
    c.onEyedrop = [this](int x, int y) { log("pick " + xy(x, y)); };
    c.onDrawShape = [this](int x0, int y0, int x1, int y1, const auto&) { log("shape " + xy(x0, y0) + " " + xy(x1, y1)); };
    c.onDrawPolygon = [this](const std::vector<PixelPoint>& points) { log("polygon " + cellsText(points)); };
    c.onDrawGradient = [this](int x0, int y0, int x1, int y1) { log("gradient " + xy(x0, y0) + " " + xy(x1, y1)); };
    c.onSelectionChange = [this](const std::optional<CellSet>& cells) { log("select " + cellsText(cells)); };
    c.onClearSelection = [this] { log("clear"); };
    c.onSelectSimilar = [this](int x, int y, SelectionMode) { log("similar " + xy(x, y)); };
    // The tolerance is cut to a whole number, and the cell and mode are left out of the log.
    c.onWandPreview = [this](int, int, SelectionMode, double tolerance) {
      log("preview " + std::to_string(static_cast<int>(tolerance)));
    };
    c.onWandPreviewCommit = [this] { log("preview commit"); };
    c.onWandPreviewCancel = [this] { log("preview cancel"); };
    // The lift is logged before the cell is returned, so it comes before any "float" line that
    // follows from it.
    c.onBeginMove = [this](int x, int y, bool, std::optional<bool>) {
      log("lift " + xy(x, y));
      return liftAt;
    };
    c.onBeginCopyDrag = [this]() -> std::optional<PixelPoint> {
      log("copy");
      return liftAt;
    };
    c.onArmMoveTarget = [](int, int, bool) { return true; };
    c.onFloatingMove = [this](int x, int y) { log("float " + xy(x, y)); };
    c.onCommitFloating = [this] { log("commit"); };
    // Optional parts are written only when they are set, so a cube shows w and d and a cylinder
    // shows dia. The depth is read whenever the width is set, so the two must come together.
    c.onDrawIsoShape = [this](const IsoSolidDraw& d) {
      std::string text = "iso " + d.shape + " " + xy(d.x, d.y);
      if (d.w) text += " w" + std::to_string(*d.w) + " d" + std::to_string(*d.d);
      if (d.dia) text += " dia" + std::to_string(*d.dia);
      text += " h" + std::to_string(d.h);
      if (d.chamfer) text += " chamfer" + std::to_string(*d.chamfer);
      log(text);
    };
    c.onIsoRatioUnsupported = [this] { log("unsupported"); };
    // An empty stage is logged as "stage none", which marks the end of the shape whether it was
    // drawn or dropped.
    c.onIsoStageChange = [this](std::optional<IsoStage> stage) {
      log(!stage ? "stage none" : *stage == IsoStage::Base ? "stage base" : "stage height");
    };
    return c;
  }

  // The middle of a cell, in stage coordinates; (-1, y) and the like lie off the canvas.
  static double sx(int cell) { return 20 + cell * 10 + 5; }
  void press(int x, int y, PointerMods mods = {}, PointerButton b = PointerButton::Primary) {
    input.press(b, sx(x), sx(y), mods);
  }
  void move(int x, int y, PointerMods mods = {}) { input.move(sx(x), sx(y), mods); }
  void release(int x, int y, PointerMods mods = {}, PointerButton b = PointerButton::Primary) {
    input.release(b, sx(x), sx(y), mods);
  }
  void click(int x, int y, PointerMods mods = {}) {
    press(x, y, mods);
    release(x, y, mods);
  }
};

using Calls = std::vector<std::string>;

TEST(CanvasInput, PenStrokeDrawsEachCellAndEndsOnRelease) {
  InputFixture f;
  f.press(1, 1);
  f.move(2, 1);
  f.move(3, 1);
  // Releasing over the cell drawn last adds no second "draw 3,1"; it only ends the stroke.
  f.release(3, 1);
  EXPECT_EQ(f.calls, (Calls{"start", "draw 1,1", "draw 2,1", "draw 3,1", "end"}));
  EXPECT_FALSE(f.input.busy());
}

TEST(CanvasInput, StrokeLeavingTheCanvasEndsUnlessTheDocumentWraps) {
  InputFixture bounded;
  bounded.press(6, 1);
  bounded.move(7, 1);
  // Cell 9 is beyond the last column, 7, so the stroke ends here. The next move and the release
  // must add neither a drawn cell nor a second "end".
  bounded.move(9, 1);  // off the canvas
  bounded.move(10, 1);
  bounded.release(10, 1);
  EXPECT_EQ(bounded.calls, (Calls{"start", "draw 6,1", "draw 7,1", "end"}));

  InputFixture wrapping;
  wrapping.wraps = true;
  wrapping.press(7, 1);
  // The cell is reported as 9, not folded back to 1, so whoever receives it has to do the
  // wrapping.
  wrapping.move(9, 1);
  wrapping.release(9, 1);
  EXPECT_EQ(wrapping.calls, (Calls{"start", "draw 7,1", "draw 9,1", "end"}));
}

// The right button draws or picks only for the matching setting and without shift. Otherwise the
// press must ask for nothing, since the context menu is going to open.
TEST(CanvasInput, RightButtonFollowsThePenSetting) {
  struct Case {
    std::string setting;
    PointerMods mods;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"eraser", {}, {"start", "erase 2,2", "end"}},
      {"eyedropper", {}, {"pick 2,2"}},
      {"eraser", {.shift = true}, {}},  // the context menu opens instead
      {"menu", {}, {}},
  };
  for (const Case& c : cases) {
    InputFixture f;
    f.rightClick = c.setting;
    f.press(2, 2, c.mods, PointerButton::Secondary);
    f.release(2, 2, c.mods, PointerButton::Secondary);
    EXPECT_EQ(f.calls, c.calls) << c.setting;
  }
}

TEST(CanvasInput, RectangleSelectClickSelectsOneCellAndClickInsideClears) {
  InputFixture f;
  f.tool = ToolId::SelectRect;
  f.click(2, 3);
  EXPECT_EQ(f.calls, (Calls{"select 2,3 "}));

  f.calls.clear();
  // The selection callback only logs, so the fixture's selection has to be set by hand before the
  // second click can fall inside it.
  f.selection = CellSet{{2, 3}};
  f.click(2, 3);
  EXPECT_EQ(f.calls, (Calls{"clear"}));
}

TEST(CanvasInput, ModifiersChooseHowARectangleDragJoinsTheSelection) {
  struct Case {
    PointerMods mods;
    std::string result;
  };
  // The selection holds 0,0 and 1,1; the drag covers 1,1 .. 2,1.
  const std::vector<Case> cases = {
      {{}, "select 1,1 2,1 "},
      {{.shift = true}, "select 0,0 1,1 2,1 "},
      {{.alt = true}, "select 0,0 "},
      {{.shift = true, .alt = true}, "select 1,1 "},
  };
  for (const Case& c : cases) {
    InputFixture f;
    f.tool = ToolId::SelectRect;
    f.selection = CellSet{{0, 0}, {1, 1}};
    // The drag runs right to left on purpose, so the test also shows that the result doesn't
    // depend on direction. Cell 2,1 is used for the start because 1,1 is already selected and
    // would begin a move.
    f.press(2, 1, c.mods);  // outside the selection, so a drag starts
    f.move(1, 1, c.mods);
    f.release(1, 1, c.mods);
    // Stops before calls[0] is read, which would be out of bounds if nothing was logged.
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_EQ(f.calls[0], c.result);
  }
}

// The press lands on 1,1 and the lifted pixels start at 1,1, so dragging two columns right puts
// them at 3,1. No "select" may appear, because with this modifier a drag inside the selection
// moves a copy instead of drawing a new rectangle.
TEST(CanvasInput, CopyModifierInsideTheSelectionLiftsACopy) {
  InputFixture f;
  f.tool = ToolId::SelectRect;
  f.selection = CellSet{{1, 1}, {2, 1}};
  f.liftAt = PixelPoint{1, 1};
  const PointerMods copy{.alt = true, .meta = true};
  f.press(1, 1, copy);
  f.move(3, 1, copy);
  f.release(3, 1, copy);
  EXPECT_EQ(f.calls, (Calls{"copy", "float 3,1"}));
}

TEST(CanvasInput, ShapeDragConstrainsFollowsKeysAndCancels) {
  InputFixture f;
  f.tool = ToolId::Rect;
  f.press(1, 1);
  f.move(4, 2);
  f.input.keyPress(GestureKey::Shift, {.shift = true});
  // The drag is 3 columns by 1 row. Shift uses the longer side for both, so the corner moves from
  // 4,2 to 4,4.
  f.release(4, 2, {.shift = true});
  EXPECT_EQ(f.calls, (Calls{"shape 1,1 4,4"}));  // a square

  f.calls.clear();
  f.press(1, 1);
  f.move(3, 3);
  EXPECT_TRUE(f.input.keyPress(GestureKey::Escape, {}));
  // The release after Escape still arrives and must draw nothing.
  f.release(3, 3);
  EXPECT_TRUE(f.calls.empty());

  f.press(1, 1);
  f.move(3, 3);
  // A right press during a drag cancels it and would normally also open the context menu.
  f.press(3, 3, {}, PointerButton::Secondary);
  f.release(3, 3);
  EXPECT_TRUE(f.calls.empty());
  EXPECT_TRUE(f.input.takeMenuSuppression());
  // The first call reads the request and clears it, so only one menu is held back.
  EXPECT_FALSE(f.input.takeMenuSuppression());
}

TEST(CanvasInput, PolylineDrawsSegmentsUntilTheLastPointIsClickedAgain) {
  InputFixture f;
  f.tool = ToolId::Polyline;
  // The first click only sets the starting point. Each later one draws from the previous point, so
  // four clicks give two segments, and the repeated click on 4,4 ends the line without drawing.
  f.click(1, 1);
  f.click(4, 1);
  f.click(4, 4);
  f.click(4, 4);
  EXPECT_EQ(f.calls, (Calls{"shape 1,1 4,1", "shape 4,1 4,4"}));
  EXPECT_FALSE(f.input.polyline());
}

TEST(CanvasInput, PolygonLassoBackspaceAndRightPress) {
  InputFixture f;
  f.tool = ToolId::SelectLasso;
  f.lassoSelect = LassoMode::Polygon;
  f.click(1, 1);
  f.click(5, 1);
  EXPECT_TRUE(f.input.keyPress(GestureKey::Backspace, {}));
  EXPECT_EQ(f.input.lasso()->points.size(), 1u);
  // Removing the only point left drops the lasso itself, so no empty one remains active.
  EXPECT_TRUE(f.input.keyPress(GestureKey::Backspace, {}));
  EXPECT_FALSE(f.input.lasso());

  // A triangle through the centres of 1,1, 5,1 and 1,5 closed by a right press: the
  // cells on its two straight sides count, those on the slope do not.
  f.click(1, 1);
  f.click(5, 1);
  f.click(1, 5);
  // The right press finishes the outline instead of cancelling it, unlike a shape drag, and also
  // holds back the menu.
  f.press(3, 3, {}, PointerButton::Secondary);
  ASSERT_EQ(f.calls.size(), 1u);
  EXPECT_EQ(f.calls[0], "select 1,1 2,1 3,1 4,1 1,2 2,2 3,2 1,3 2,3 1,4 ");
  EXPECT_TRUE(f.input.takeMenuSuppression());
}

TEST(CanvasInput, FreehandLassoFillDrawsItsCells) {
  InputFixture f;
  f.tool = ToolId::LassoFill;
  f.press(1, 1);
  f.move(3, 1);
  f.move(3, 3);
  // The pointer stays in the same cell, so no point is added: 3,3 appears once in the polygon.
  f.move(3, 3);
  f.release(3, 3);
  EXPECT_EQ(f.calls, (Calls{"polygon 1,1 3,1 3,3 "}));
}

TEST(CanvasInput, WandClickSelectsSimilarAndADragPreviewsUntilItLeaves) {
  InputFixture click;
  click.tool = ToolId::SelectWand;
  click.click(2, 2);
  EXPECT_EQ(click.calls, (Calls{"similar 2,2"}));

  InputFixture drag;
  drag.tool = ToolId::SelectWand;
  drag.press(2, 2);
  // Moves 10 px right of the press and no pixels down, enough to turn the click into a tolerance
  // drag.
  drag.input.move(InputFixture::sx(2) + 10, InputFixture::sx(2), {});
  // Leaving the canvas cancels the preview. The release that follows must neither commit it nor
  // select as a click would.
  drag.move(20, 2);  // off the canvas
  drag.release(20, 2);
  EXPECT_EQ(drag.calls, (Calls{"preview 6", "preview cancel"}));
}

TEST(CanvasInput, GradientClickDrawsNothingAndADragDrawsOnce) {
  InputFixture f;
  f.tool = ToolId::Gradient;
  // Start and end are the same cell, so there is no direction for a gradient and nothing is drawn.
  f.click(2, 2);
  EXPECT_TRUE(f.calls.empty());
  f.press(1, 1);
  f.move(6, 1);
  f.release(6, 1);
  EXPECT_EQ(f.calls, (Calls{"gradient 1,1 6,1"}));
}

TEST(CanvasInput, FloatingPixelsAreGrabbedInsideAndCommittedOutside) {
  InputFixture f;
  f.tool = ToolId::Pen;
  f.floating = FloatingBox{2, 2, 3, 3};
  // The box starts at 2,2, so the grab is one cell in on both axes. That offset is kept: pointer
  // 5,4 gives 4,3 and pointer 12,4 gives 11,3. The pen must not start a stroke here.
  f.press(3, 3);
  f.move(5, 4);
  f.move(12, 4);  // off the canvas the pixels keep following
  f.release(12, 4);
  EXPECT_EQ(f.calls, (Calls{"float 4,3", "float 11,3"}));

  f.calls.clear();
  // A press outside the box only commits. The single entry shows that the same click doesn't also
  // draw with the pen.
  f.click(0, 0);
  EXPECT_EQ(f.calls, (Calls{"commit"}));
}

TEST(CanvasInput, MoveToolLiftsOnlyAfterFourPixelsAndAnotherCell) {
  InputFixture f;
  f.tool = ToolId::Move;
  f.liftAt = PixelPoint{0, 0};
  f.press(1, 1);
  f.input.move(InputFixture::sx(1) + 3, InputFixture::sx(1), {});  // same cell, under 4 px
  EXPECT_TRUE(f.calls.empty());
  // Now both conditions hold: 20 px and another cell. The lift names the pressed cell 1,1, and the
  // pixels go from 0,0 to 2,0 by the two columns dragged.
  f.move(3, 1);
  f.release(3, 1);
  EXPECT_EQ(f.calls, (Calls{"lift 1,1", "float 2,0"}));
}

TEST(CanvasInput, ToolChangeDropsOtherToolsGestures) {
  InputFixture f;
  f.tool = ToolId::Polyline;
  f.click(1, 1);
  ASSERT_TRUE(f.input.polyline());
  // The tool change has to be reported; the test doesn't change the fixture's own tool field, so
  // the drop comes from this call alone.
  f.input.toolChanged(ToolId::Pen);
  EXPECT_FALSE(f.input.polyline());
}

TEST(CanvasRules, CellsInsideAPolygonByTheirCentres) {
  // A square around cells 1..2 on both axes at zoom 10, and a line that has no inside.
  const std::vector<CanvasPoint> square = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  // The outline is in zoomed pixels, the result in cells. The centres of cells 1 and 2 lie at 15
  // and 25, between the sides at 10 and 30.
  EXPECT_EQ(cellsText(cellsInPolygon(square, 10, 8, 8)), "1,1 2,1 1,2 2,2 ");
  EXPECT_TRUE(cellsInPolygon({{0, 0}, {50, 50}}, 10, 8, 8).empty());
  // Clipped to the document.
  const std::vector<CanvasPoint> big = {{-50, -50}, {15, -50}, {15, 15}, {-50, 15}};
  // The edge at 15 runs exactly through the centre of cell 1, which is left out. Cells at negative
  // positions lie inside the outline but not in the document, so only 0,0 remains.
  EXPECT_EQ(cellsText(cellsInPolygon(big, 10, 8, 8)), "0,0 ");
}

TEST(CanvasRules, SnappedSegmentTakesIsoStairsOnlyForFreeLines) {
  const CanvasReads::IsoSnap iso;
  const SnappedSegment plain = snappedSegment("line", {0, 0}, {7, 3}, false, false, std::nullopt);
  EXPECT_EQ(plain.to, (PixelPoint{7, 3}));
  EXPECT_FALSE(plain.iso);
  const SnappedSegment stair = snappedSegment("line", {0, 0}, {7, 3}, false, false, iso);
  ASSERT_TRUE(stair.iso);
  // The steps are two columns wide. Three rows then reach column 6, so the end moves from 7,3 to
  // 6,3 to finish on a whole step.
  EXPECT_EQ(*stair.iso, (std::vector<int>{2}));
  EXPECT_EQ(stair.to, (PixelPoint{6, 3}));
  // Shift's constraint wins over the stairs.
  EXPECT_FALSE(snappedSegment("line", {0, 0}, {7, 3}, true, false, iso).iso);
  EXPECT_FALSE(snappedSegment("rect", {0, 0}, {7, 3}, false, false, iso).iso);
}

TEST(CanvasRules, ModifierSelectionModes) {
  EXPECT_EQ(modifierSelectionMode({.shift = true, .alt = true}), SelectionMode::Intersect);
  EXPECT_EQ(modifierSelectionMode({.shift = true}), SelectionMode::Add);
  EXPECT_EQ(modifierSelectionMode({.alt = true}), SelectionMode::Subtract);
  // Meta alone chooses no mode. That is not the same as SelectionMode::New and leaves the choice
  // to the caller.
  EXPECT_EQ(modifierSelectionMode({.meta = true}), std::nullopt);
}

// ---- the iso shape ---------------------------------------------------------------------

TEST(CanvasInputIso, BaseThenHeightThenAPressDrawsTheSolidAndStartsNoNewOne) {
  InputFixture f;
  f.tool = ToolId::IsoShape;
  f.press(2, 6);
  f.move(4, 5);
  f.release(4, 5);  // the base is fixed; the height starts at 1 from y 5
  f.move(4, 2);     // three rows up
  // The height is 5 - 2 = 3 rows by now. This press ends the shape first, hence "stage none"
  // before the solid, and must not anchor another one at 6,1.
  f.press(6, 1);    // commits, and is swallowed by the canvas
  f.release(6, 1);
  EXPECT_EQ(f.calls, (Calls{"stage base", "stage height", "stage none", "iso cube 2,6 w2 d2 h3"}));
  EXPECT_FALSE(f.input.isoShape());
  EXPECT_FALSE(f.input.busy());
  f.press(1, 1);  // the next press starts a new solid
  EXPECT_TRUE(f.input.isoShape());
}

TEST(CanvasInputIso, HeightNeverDropsBelowOneAndTheBaseFollowsOffTheCanvas) {
  InputFixture f;
  f.tool = ToolId::IsoShape;
  f.press(3, 3);
  // Drawing tools stop at the edge, but the base keeps the real cell, so a solid can reach beyond
  // the canvas.
  f.move(9, 3);  // off the canvas: the unclamped cell
  EXPECT_EQ(f.input.isoShape()->cursor, (PixelPoint{9, 3}));
  f.release(9, 3);
  f.move(9, 7);  // below the release row
  // Row 7 is four below the release row 3, which would give a negative height; the result is held
  // at 1.
  EXPECT_EQ(f.input.isoShape()->height, 1);
}

TEST(CanvasInputIso, AnUnsupportedGuideRatioOnlyRaisesTheNotice) {
  InputFixture f;
  f.tool = ToolId::IsoShape;
  f.iso.ratioW = 4;  // 4:2 is 2:1 but is not one of the choices
  f.iso.ratioH = 2;
  // The whole click gives one notice, and no stage is reported because no shape was ever started.
  f.click(2, 2);
  EXPECT_EQ(f.calls, (Calls{"unsupported"}));
  EXPECT_FALSE(f.input.isoShape());
}

TEST(CanvasInputIso, TheShownIsoGuideSnapsTheAnchorToItsLattice) {
  InputFixture f;
  f.tool = ToolId::IsoShape;
  f.iso.snapToGuide = true;
  f.iso.tileW = 8;  // half tile 4 across, 2 down
  f.press(5, 3);
  // Only the anchor is snapped, from 5,3 to the lattice point 4,2. The cursor keeps the pressed
  // cell.
  EXPECT_EQ(f.input.isoShape()->anchor, (PixelPoint{4, 2}));
  EXPECT_EQ(f.input.isoShape()->cursor, (PixelPoint{5, 3}));
}

// Each way of dropping the shape must report "stage none" once and draw nothing. Only the two
// right presses also hold back the context menu, as the other endings have no menu to stop.
TEST(CanvasInputIso, RightPressEscapeToolChangeAndAnotherTabDropTheShape) {
  struct Case {
    const char* name;
    std::function<void(InputFixture&)> end;
    bool menuEaten;
  };
  const std::vector<Case> cases = {
      {"right press", [](InputFixture& f) { f.press(1, 1, {}, PointerButton::Secondary); }, true},
      {"right press outside", [](InputFixture& f) { f.input.pressOutside(PointerButton::Secondary); }, true},
      {"escape", [](InputFixture& f) { EXPECT_TRUE(f.input.keyPress(GestureKey::Escape, {})); }, false},
      {"tool change", [](InputFixture& f) { f.input.toolChanged(ToolId::Pen); }, false},
      {"other tab", [](InputFixture& f) {
         f.iso.draftKey = "tab2:8x8";
         f.input.syncIsoKey();
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFixture f;
    f.tool = ToolId::IsoShape;
    f.press(2, 6);
    // The release fixes the base, so every case ends the shape during its height stage.
    f.release(3, 6);
    c.end(f);
    EXPECT_FALSE(f.input.isoShape());
    EXPECT_EQ(f.calls, (Calls{"stage base", "stage height", "stage none"}));
    EXPECT_EQ(f.input.takeMenuSuppression(), c.menuEaten);
  }
}

TEST(CanvasInputIso, ACommittingPressOutsideTheCanvasLeavesTheSwallowForTheNextCanvasPress) {
  InputFixture f;
  f.tool = ToolId::IsoShape;
  f.press(2, 6);
  f.release(2, 6);
  f.input.pressOutside(PointerButton::Primary);
  // The base was released on its own anchor, so this is the smallest solid: 2 by 2 and height 1.
  EXPECT_EQ(f.calls.back(), "iso cube 2,6 w2 d2 h1");
  // This press is swallowed although the commit happened elsewhere, so only the one after it
  // starts a shape.
  f.press(1, 1);
  EXPECT_FALSE(f.input.isoShape());
  f.press(1, 1);
  EXPECT_TRUE(f.input.isoShape());
}

// The expected cube sizes fit rows up plus half the columns right for the width, and rows up minus
// that half for the depth, each raised to at least 2. Cursor 4,6 is 4 right and 2 up: 2 + 2 = 4
// wide, and 2 - 2 = 0 becomes 2 deep. A requested chamfer of 5 is cut to 2 on the 8 by 8 cube,
// dropped on the 4 by 4 one, and not passed on for a cylinder.
TEST(CanvasInputIso, SolidSizeAndChamferFromTheDrag) {
  struct Case {
    const char* kind;
    PixelPoint cursor;
    int height;
    double chamfer;
    IsoSolidDraw expected;
  };
  // Anchor (0, 8), ratio 2:1: straight up by 2n rows gives a footprint of n by n.
  const std::vector<Case> cases = {
      {"cube", {0, 8}, 1, 0, {"cube", 0, 8, 2, 2, std::nullopt, 1, 2, 1, std::nullopt}},
      {"cube", {0, 4}, 3, 5, {"cube", 0, 8, 4, 4, std::nullopt, 3, 2, 1, std::nullopt}},  // no room
      {"cube", {0, 0}, 2, 5, {"cube", 0, 8, 8, 8, std::nullopt, 2, 2, 1, 2}},
      {"cube", {4, 6}, 1, 0, {"cube", 0, 8, 4, 2, std::nullopt, 1, 2, 1, std::nullopt}},  // right grows a
      {"cylinder", {0, 0}, 2, 5, {"cylinder", 0, 8, std::nullopt, std::nullopt, 16, 2, 2, 1, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.cursor.x) + "," + std::to_string(c.cursor.y));
    const IsoShapeGesture g{"k", {0, 8}, c.cursor, c.height, 0, 2, 1};
    IsoShapeReads reads;
    reads.kind = c.kind;
    reads.chamfer = c.chamfer;
    EXPECT_EQ(isoSolidOf(g, reads), c.expected);
  }
}

}  // namespace
}  // namespace dad
