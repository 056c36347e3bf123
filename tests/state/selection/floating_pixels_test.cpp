/*
 * Exercises pixels that float above the canvas until they are committed or cancelled. A move lifts
 * them out of the cels at once and keeps the originals in state.lift, while a copy drag or a paste
 * leaves the cels alone until the commit. Moving the floating box changes only its position;
 * commitFloating writes the pixels and adds at most one undo step, and cancelFloating restores
 * what was lifted. The tests drive this through SelectionFixture, whose edits work on its state,
 * tool and layer. The last test covers arming, which decides what the move tool would act on.
 */
#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/ops/commit_pixels.h"
#include "tests/state/selection/selection_fixture.h"
#include "tests/support/document_snapshot.h"

using namespace dad;
using dad::test::SelectionFixture;
using dad::test::snapshotOf;

namespace {

using Rows = std::vector<std::string>;
using Cells = std::vector<std::string>;
// R and G are the colours behind the digits 1 and 2 in the fixture's rows, and _ is a transparent
// cell. Floating pixels hold colours rather than palette indices.
const std::optional<std::string> R = "#ff0000", G = "#00ff00", _ = std::nullopt;

// ---- lifting and committing a move ---------------------------------------------------------

TEST(MoveLift, LiftedAndPutBackInPlaceLeavesNoStep) {
  SelectionFixture f({"12", "3."});
  f.select({"0,0", "1,0"});
  f.state.moveArmed = true;
  const auto corner = beginMove(f.edits, 0, 0, false);
  ASSERT_TRUE(corner);
  EXPECT_EQ(*corner, (PixelPoint{0, 0}));
  EXPECT_EQ(f.rows(), (Rows{"..", "3."})) << "lifted out at once";
  ASSERT_TRUE(f.state.floating);
  // A box two wide and one high at (0, 0), followed by its kind and the place it was lifted from,
  // which is what tells a moved box from an unmoved one.
  EXPECT_EQ(*f.state.floating, (FloatingPixels{2, 1, {{R, G}}, 0, 0, FloatingKind::Move, 0, 0}));
  EXPECT_FALSE(hasSelection(f.edits));
  EXPECT_EQ(f.steps(), 0u);

  commitFloating(f.edits);
  EXPECT_EQ(f.rows(), (Rows{"12", "3."}));
  // The lift has already changed the cel, but putting the pixels back in place restores it
  // exactly, so no step is recorded.
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_EQ(f.state.selection, (Cells{"0,0", "1,0"})) << "the written pixels";
  EXPECT_FALSE(f.state.lift);
  EXPECT_FALSE(f.state.floating);
  EXPECT_FALSE(f.state.moveArmed);
}

TEST(MoveLift, PixelsMovedOffTheRightEdgeWrapOrAreLost) {
  struct Case {
    std::optional<std::string> tile;
    Rows after;
  };
  // Moved by 3 on a canvas 4 wide, the first pixel lands on x = 3 and the second on x = 4, which
  // is off the edge. Tiling in x brings it back to x = 0; tiling in y alone does not help it.
  const Case cases[] = {
      {"x", {"2..1"}}, {"both", {"2..1"}}, {"y", {"...1"}}, {std::nullopt, {"...1"}}};
  for (const Case& c : cases) {
    SelectionFixture f({"12.."});
    f.tile = c.tile;
    // Without a selection the whole content of the cel is lifted, and none is created by the
    // commit.
    ASSERT_TRUE(beginMove(f.edits, 0, 0, false));
    setFloatingPos(f.edits, 3, 0);
    commitFloating(f.edits);
    EXPECT_EQ(f.rows(), c.after) << c.tile.value_or("off");
    EXPECT_FALSE(hasSelection(f.edits)) << "no selection limited the lift";
    ASSERT_EQ(f.steps(), 1u);
    ASSERT_TRUE(f.editor.undo());
    EXPECT_EQ(f.rows(), (Rows{"12.."}));
  }
}

TEST(MoveLift, SeveralLayersMoveAsOneStep) {
  SelectionFixture f({"1.", ".."});
  f.addLayerWith("b", {".2", ".."});
  const auto before = snapshotOf(f.doc());
  ASSERT_EQ(beginMove(f.edits, 0, 0, false, true), (PixelPoint{0, 0}));
  // The floating picture is both layers merged, but each layer gets only its own pixels back on
  // commit.
  EXPECT_EQ(f.state.floating->pixels, (ColorRows{{R, G}}));
  nudgeFloating(f.edits, 0, 1);
  commitFloating(f.edits);
  EXPECT_EQ(f.rows("a"), (Rows{"..", "1."}));
  EXPECT_EQ(f.rows("b"), (Rows{"..", ".2"}));
  ASSERT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.editor.undoStack().back().name, "move");
  ASSERT_TRUE(f.editor.undo());
  EXPECT_EQ(snapshotOf(f.doc()), before);
}

TEST(MoveLift, BlockedLayersAreLeftOut) {
  SelectionFixture f({"1.", ".."});
  f.addLayerWith("b", {".2", ".."})->locked = true;
  f.options.moveScope = MoveScope::All;
  ASSERT_TRUE(beginMove(f.edits, 0, 0, false));
  // Leaving a layer out is reported, yet the move still goes ahead with the layer that is free.
  EXPECT_EQ(f.feedbackCodes(), Cells{"lockedSkipped"});
  EXPECT_EQ(f.state.lift->layers.size(), 1u);
  EXPECT_EQ(f.rows("b"), (Rows{".2", ".."}));
  // The pending lift has to be ended first; otherwise the next beginMove would be refused for that
  // reason and not for the lock.
  cancelFloating(f.edits);

  f.doc().layers[0]->locked = true;
  f.feedback.clear();
  EXPECT_FALSE(beginMove(f.edits, 0, 0, false));
  // With both layers locked there is nothing left to lift, and the lock is the only reason
  // reported.
  EXPECT_EQ(f.feedbackCodes(), Cells{"lockedSkipped"});
}

// The two selected cells are empty, so the move is refused with the layer's name, and both
// document and selection stay untouched.
TEST(MoveLift, TransparentSelectedPixelsAreNothingToMove) {
  SelectionFixture f({"1.", ".."});
  f.select({"1,1", "0,1"});
  const auto before = snapshotOf(f.doc());
  EXPECT_FALSE(beginMove(f.edits, 0, 0, false));
  ASSERT_EQ(f.feedback.size(), 1u);
  EXPECT_EQ(f.feedback[0],
            (std::pair<std::string, std::optional<std::string>>{"nothingToMove", "A"}));
  EXPECT_EQ(snapshotOf(f.doc()), before);
  EXPECT_FALSE(f.state.floating);
  EXPECT_EQ(f.state.selection, (Cells{"1,1", "0,1"}));
}

TEST(MoveLift, CancelPutsEverythingBackWithoutHistory) {
  SelectionFixture f({"12", "3."});
  f.select({"1,0", "0,1", "1,0"});
  // The corner belongs to the box around both pixels, (1, 0) and (0, 1), so it is (0, 0) although
  // that cell is not selected.
  ASSERT_EQ(beginMove(f.edits, 0, 0, false), (PixelPoint{0, 0}));
  // Positions are y * width + x, here 1 and 2. The repeated cell must be stored once, while the
  // cancel below gives back the selection with its repeat and order.
  EXPECT_EQ(f.state.lift->layers[0].positions, (std::vector<int>{1, 2})) << "each pixel once";
  nudgeFloating(f.edits, 1, 1);
  const int refreshes = f.refreshes;
  cancelFloating(f.edits);
  EXPECT_EQ(f.rows(), (Rows{"12", "3."}));
  EXPECT_EQ(f.state.selection, (Cells{"1,0", "0,1", "1,0"})) << "the selection of the lift";
  EXPECT_FALSE(f.state.floating);
  EXPECT_FALSE(f.state.lift);
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_GT(f.refreshes, refreshes);
}

TEST(MoveLift, APickMakesTheLayerUnderThePointerActive) {
  SelectionFixture f({"1.", ".."});
  f.addLayerWith("b", {".2", ".."});
  // Only b paints at (1, 0). Without a selection, the corner is that of the pixels lifted from b,
  // not that of the canvas.
  ASSERT_EQ(beginMove(f.edits, 1, 0, true), (PixelPoint{1, 0}));
  EXPECT_EQ(f.layer, "b");
  EXPECT_EQ(f.rows("a"), (Rows{"1.", ".."}));
  EXPECT_FALSE(beginMove(f.edits, 0, 0, true)) << "floating pixels exist";
  EXPECT_EQ(f.layer, "b");
}

// The lift holds the only copy of the pixels taken from the cel. A second one started over it
// would lose them, so beginMove also refuses when only the lift is left.
TEST(MoveLift, APendingLiftIsNeverReplaced) {
  SelectionFixture f({"1.", ".."});
  ASSERT_TRUE(beginMove(f.edits, 0, 0, false));
  f.state.floating.reset();  // the floating pixels went, the lift did not
  EXPECT_FALSE(beginMove(f.edits, 0, 0, false));
  cancelFloating(f.edits);
  EXPECT_EQ(f.rows(), (Rows{"1.", ".."})) << "the lifted pixels are not lost";
}

TEST(MoveLift, ACommitReDerivesTheTweensThatReadTheCel) {
  SelectionFixture f({"1..."});
  test::addFrame(f.doc(), "g");
  test::addFrame(f.doc(), "h");
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  span->layerId = "a";
  span->fromFrameId = "f";
  span->toFrameId = "h";
  span->path = TweenPath{{{0, 0}, {2, 0}}, false, false};
  f.doc().tweens.push_back(span);
  // Builds the derived cels directly in the document, without history, so that the snapshot below
  // is already consistent and the move is the only step.
  for (Command& c : tweenFollowUps(f.doc(), "a", "f")) c.apply(f.doc());
  const auto before = snapshotOf(f.doc());
  const Pixels derived = *getCel(f.doc(), "a", "h")->pixels;

  ASSERT_TRUE(beginMove(f.edits, 0, 0, false));
  nudgeFloating(f.edits, 1, 0);
  commitFloating(f.edits);
  EXPECT_EQ(f.rows(), (Rows{".1.."}));
  // The commit changes the cel on f, which the span reads, so the cel on h is derived again. Both
  // belong to the same step, and one undo restores the snapshot.
  EXPECT_NE(*getCel(f.doc(), "a", "h")->pixels, derived) << "the span follows the moved base";
  ASSERT_EQ(f.steps(), 1u);
  ASSERT_TRUE(f.editor.undo());
  EXPECT_EQ(snapshotOf(f.doc()), before);
}

// ---- copy drags and pastes ---------------------------------------------------------------------

TEST(CopyDrag, FloatsCopiesAndWritesThemOnCommit) {
  SelectionFixture f({"1.", ".."});
  // Of the three cells, (1, 1) is transparent and (4, 4) lies off the 2x2 canvas, which leaves a
  // box of a single pixel.
  f.select({"0,0", "1,1", "4,4"});
  ASSERT_EQ(beginCopyDrag(f.edits), (PixelPoint{0, 0}));
  EXPECT_EQ(*f.state.floating, (FloatingPixels{1, 1, {{R}}, 0, 0, FloatingKind::Copy, 0, 0}));
  EXPECT_FALSE(hasSelection(f.edits));
  EXPECT_EQ(f.rows(), (Rows{"1.", ".."}));
  setFloatingPos(f.edits, 1, 1);
  commitFloating(f.edits);
  // Unlike a move, the original stays, and the commit adds the copy at the new place.
  EXPECT_EQ(f.rows(), (Rows{"1.", ".1"}));
  EXPECT_EQ(f.state.selection, Cells{"1,1"});
  EXPECT_EQ(f.steps(), 1u);

  f.select({"0,1"});
  EXPECT_FALSE(beginCopyDrag(f.edits));
  EXPECT_EQ(f.feedback.back(),
            (std::pair<std::string, std::optional<std::string>>{"nothingToMove", "A"}));
}

TEST(Paste, KeepsTheBoxOnTheCanvasAndTakesTheMoveTool) {
  SelectionFixture f(Rows(32, std::string(32, '.')));
  // A box of 40 on a canvas of 32 cannot fit at any position, so it is placed at 0 on both axes
  // instead of at a negative one.
  f.state.clipboard =
      PixelClipboard{40, 40, 30, 30, ColorRows(40, std::vector<std::optional<std::string>>(40))};
  f.select({"0,0"});
  paste(f.edits);
  ASSERT_TRUE(f.state.floating);
  EXPECT_EQ(std::tie(f.state.floating->x, f.state.floating->y), std::make_tuple(0, 0));
  EXPECT_EQ(f.state.floating->kind, FloatingKind::Paste);
  // A paste was not lifted from the canvas, so it has no place of origin.
  EXPECT_FALSE(f.state.floating->originX);
  EXPECT_EQ(f.tool, ToolId::Move);
  EXPECT_FALSE(hasSelection(f.edits));

  // Cleared by hand because a paste commits floating pixels that are still there, and this part is
  // about placing only.
  f.state.floating.reset();
  f.tool = ToolId::Pen;
  f.warpOpen = true;
  // A box 2 wide may start at x = 30 at most, so 29 is kept, while y = -3 is raised to 0.
  f.state.clipboard = PixelClipboard{2, 2, 29, -3, {{R, _}, {_, R}}};
  paste(f.edits);
  EXPECT_EQ(std::tie(f.state.floating->x, f.state.floating->y), std::make_tuple(29, 0));
  EXPECT_EQ(f.tool, ToolId::Pen) << "a warp session keeps its tool";
}

TEST(Paste, CommitsColoursIntoTheActiveCel) {
  SelectionFixture f({"...", "..."});
  f.state.clipboard = PixelClipboard{2, 2, 2, 1, {{"#123456", _}, {G, "#00ff00"}}};
  paste(f.edits);
  // The clipboard asks for (2, 1), but a 2x2 box on a canvas of 3x2 can start at (1, 0) at most.
  EXPECT_EQ(std::tie(f.state.floating->x, f.state.floating->y), std::make_tuple(1, 0));
  nudgeFloating(f.edits, 1, 0);
  commitFloating(f.edits);
  EXPECT_EQ(f.rows(), (Rows{"..4", "..2"})) << "the column off the canvas is lost";
  // The new colour is appended as index 4, which makes five entries; the green is already in the
  // palette and keeps index 2.
  EXPECT_EQ(f.doc().palette->colors.size(), 5u);
  EXPECT_EQ(f.state.selection, (Cells{"2,0", "2,1"}));
  EXPECT_EQ(f.steps(), 1u);

  paste(f.edits);
  paste(f.edits);  // commits the first paste before floating the second
  // The first of these pastes is written at (1, 0). Its transparent cell does not erase what lies
  // below, so the 4 at the right of the top row survives.
  EXPECT_EQ(f.rows(), (Rows{".44", ".22"}));
  EXPECT_EQ(f.steps(), 2u);
}

TEST(Paste, ABlockedCelDropsThePaste) {
  SelectionFixture f({"..", ".."});
  f.state.clipboard = PixelClipboard{1, 1, 0, 0, {{R}}};
  paste(f.edits);
  // Locked only after the pixels float, so it is the commit that finds the cel blocked. It drops
  // them without writing or adding a step.
  f.doc().layers[0]->locked = true;
  commitFloating(f.edits);
  EXPECT_FALSE(f.state.floating);
  EXPECT_EQ(f.rows(), (Rows{"..", ".."}));
  EXPECT_EQ(f.steps(), 0u);
  paste(f.edits);
  cancelFloating(f.edits);
  EXPECT_FALSE(f.state.floating);
  EXPECT_FALSE(hasSelection(f.edits));
}

// ---- arming the move tool ----------------------------------------------------------------------

TEST(MoveArming, PicksTheLayerUnderThePointerInAutoScope) {
  SelectionFixture f({"1.", ".."});
  f.addLayerWith("b", {".2", ".."});
  EXPECT_TRUE(armMoveTarget(f.edits, 1, 0, false));
  EXPECT_EQ(f.layer, "b");
  EXPECT_TRUE(f.state.moveArmed);
  // A failed pick also takes back the arming of the call before it, so no stale target remains.
  EXPECT_FALSE(armMoveTarget(f.edits, 1, 1, false)) << "no layer paints there";
  EXPECT_FALSE(f.state.moveArmed);

  f.options.moveScope = MoveScope::Active;
  // b is transparent at (0, 0) but is armed all the same, because in this scope the active layer
  // is the target wherever the pointer is.
  EXPECT_TRUE(armMoveTarget(f.edits, 0, 0, false));
  EXPECT_EQ(f.layer, "b") << "the active scope does not pick";
  EXPECT_FALSE(armMoveTarget(f.edits, 1, 1, true)) << "a forced pick finds nothing there";
  EXPECT_TRUE(armMoveTarget(f.edits, 0, 0, true));
  EXPECT_EQ(f.layer, "a");

  f.selectedLayers = {"a", "b"};
  f.options.moveScope = MoveScope::Auto;
  // Neither layer paints at (1, 1), so a pick would fail here; with several layers selected none
  // is attempted.
  EXPECT_TRUE(armMoveTarget(f.edits, 1, 1, false)) << "several selected layers arm as they are";
  disarmMoveTarget(f.edits);
  EXPECT_FALSE(f.state.moveArmed);
}

}  // namespace
