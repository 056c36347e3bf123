// The editing state's wiring of the strokes, the selection edits and the tool
// operations: what each sees of the others through the state.

#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/canvas/canvas_size.h"
#include "editor/state/layers/layer_actions.h"
#include "editor/state/tools/pen_stroke.h"
#include "editor/state/selection/selection_edits.h"
#include "editor/state/tools/tool_operations.h"
#include "editor/state/warp/warp_session.h"
#include "tests/state/editing_state_fixture.h"
#include "tests/support/document_snapshot.h"

using namespace dad;
using dad::test::EditingFixture;
using dad::test::otherEditor;
using dad::test::sizedArgs;
using dad::test::snapshotOf;

namespace {

// A 4 x 2 canvas with red at (0,0) and (1,0), one step on the history (a frame added).
struct LiftFixture : EditingFixture {
  // The palette colour goes straight into the document and paint adds no step either, so the added
  // frame is the single step on the history. The undo tests count on that: an undo that reaches
  // the history takes the frames from 2 to 1.
  LiftFixture() : EditingFixture(sizedArgs(4, 2)) {
    doc().palette->colors.push_back(packRgba(255, 0, 0));
    s().runOp({{"op", "addFrame"}});
    setActiveFrame();
    paint(layerId(0), frameId(0), 0, 0, 1);
    paint(layerId(0), frameId(0), 1, 0, 1);
    s().rebuild();
  }
  // Attaches the same editor again with a view that names the first layer and frame, so the cel
  // that is painted is the active one, whatever addFrame selected.
  void setActiveFrame() {
    s().setCurrentTool(ToolId::Move);
    s().attachEditor(s().editorHandle(), DocView{layerId(0), frameId(0), {}});
  }
  // Lifts the selection (0,0), (1,0) with the move tool.
  void lift() {
    // An ASSERT that fails in here leaves just this helper; the calling test runs on and meets its
    // own checks without a lift.
    s().setSelection({"0,0", "1,0"});
    auto corner = s().editSelection([](SelectionEdits& e) { return beginMove(e, 0, 0, false); });
    ASSERT_TRUE(corner);
    ASSERT_TRUE(s().selectionState().lift);
  }
  // Row-major with the width fixed at 4. After a resize to another width only row 0 still reads
  // right, which is why (0,0) is the pixel to look at then.
  int at(int x, int y) { return (*getCel(doc(), layerId(0), frameId(0))->pixels)[y * 4 + x]; }
};

}  // namespace

// The state's undo spends itself on the open lift: it returns the pixels and stops there, so
// neither the added frame nor the step count changes.
TEST(EditingWiring, UndoWhileLiftedPutsThePixelsBackAndKeepsTheHistory) {
  LiftFixture f;
  f.lift();
  EXPECT_EQ(f.at(0, 0), 0);
  // Four bytes to a pixel, so index 3 is the alpha of (0,0).
  EXPECT_EQ((*f.s().snapshot()->compositePixels)[3], 0);  // the lifted pixels leave the view
  const std::size_t steps = f.steps();
  f.s().undo();
  EXPECT_EQ(f.at(0, 0), 1);
  EXPECT_EQ(f.at(1, 0), 1);
  EXPECT_FALSE(f.s().selectionState().lift);
  EXPECT_FALSE(f.s().selectionState().floating);
  EXPECT_EQ(f.s().selectionState().selection, (Selection{"0,0", "1,0"}));
  EXPECT_EQ(f.steps(), steps);
  EXPECT_EQ(f.s().snapshot()->frames.size(), 2u);
  EXPECT_EQ((*f.s().snapshot()->compositePixels)[3], 255);  // shown back in place
}

// The agent's undo goes to the root editor itself and not through the state's own undo, which
// would end the lift. The fold therefore comes first, and afterChange brings the snapshot up to
// date once the editor has changed.
TEST(EditingWiring, AnAgentUndoWhileLiftedFoldsTheMoveThenUndoes) {
  LiftFixture f;
  f.lift();
  const BridgeHost& host = f.s().bridgeHost();
  EXPECT_TRUE(host.foldMoveSession());
  EXPECT_FALSE(host.foldMoveSession());
  ASSERT_TRUE(f.s().rootEditor().undo());
  host.afterChange();
  // The undo reached the addFrame step, so folding a lift that was not moved left no step of its
  // own in front of it.
  EXPECT_EQ(f.s().snapshot()->frames.size(), 1u);
  EXPECT_EQ(f.at(0, 0), 1);
  EXPECT_EQ(f.s().selectionState().selection, (Selection{"0,0", "1,0"}));
}

// Two separate moments matter: the fold ends the lift but keeps the selection, and the selection
// goes once afterChange meets the new canvas size.
TEST(EditingWiring, AnAgentResizeWhileLiftedFoldsFirstThenClearsTheSelection) {
  LiftFixture f;
  f.lift();
  const BridgeHost& host = f.s().bridgeHost();
  host.foldMoveSession();
  EXPECT_EQ(f.s().selectionState().selection, (Selection{"0,0", "1,0"}));
  ASSERT_TRUE(applyOp(host.editor(), {{"op", "resizeCanvas"}, {"width", 5}, {"height", 2}}).ok);
  host.afterChange();
  EXPECT_TRUE(f.s().selectionState().selection.empty());
  EXPECT_FALSE(f.s().selectionState().floating);
  EXPECT_EQ((*getCel(f.doc(), f.layerId(0), f.frameId(0))->pixels)[0], 1);
}

// Pasted pixels float without a lift, so they have no cel to return to. No fold comes before this
// resize, and afterChange has to drop both them and the selection.
TEST(EditingWiring, AnAgentResizeDropsFloatingPixels) {
  EditingFixture f(sizedArgs(4, 2));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.paint(f.layerId(0), f.frameId(0), 0, 0, 1);
  f.s().setSelection({"0,0"});
  EXPECT_EQ(f.s().editSelection([](SelectionEdits& e) { return copySelection(e); }), EditResult::Ok);
  f.s().editSelection([](SelectionEdits& e) { paste(e); });
  ASSERT_TRUE(f.s().selectionState().floating);
  const BridgeHost& host = f.s().bridgeHost();
  ASSERT_TRUE(applyOp(host.editor(), {{"op", "resizeCanvas"}, {"width", 6}, {"height", 2}}).ok);
  host.afterChange();
  EXPECT_FALSE(f.s().selectionState().floating);
  EXPECT_TRUE(f.s().selectionState().selection.empty());
}

TEST(EditingWiring, TheClipboardSurvivesAttaching) {
  EditingFixture f(sizedArgs(4, 2));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.paint(f.layerId(0), f.frameId(0), 1, 1, 1);
  f.s().setSelection({"1,1"});
  f.s().editSelection([](SelectionEdits& e) { return copySelection(e); });
  auto other = otherEditor(4, 2);
  f.s().attachEditor(other, std::nullopt);
  EXPECT_TRUE(canPaste(f.s().selectionEdits()));
  f.s().editSelection([](SelectionEdits& e) { paste(e); });
  f.s().editSelection([](SelectionEdits& e) { commitFloating(e); });
  // Read from the other editor's document: (1,1) on a canvas 4 wide is index 1 * 4 + 1 = 5.
  const Pixels& pixels = *getCel(other->doc(), other->doc().layers[0]->id, other->doc().frames[0]->id)->pixels;
  EXPECT_EQ(pixels[5], 1);
  EXPECT_EQ(other->doc().palette->colors.back(), packRgba(255, 0, 0));
}

TEST(EditingWiring, AttachingRevertsTheLiftInTheDocumentItCameFrom) {
  LiftFixture f;
  f.lift();
  const std::shared_ptr<Editor> first = f.s().editorHandle();
  f.s().attachEditor(otherEditor(), std::nullopt);
  EXPECT_EQ((*getCel(first->doc(), first->doc().layers[0]->id, first->doc().frames[0]->id)->pixels)[0], 1);
  EXPECT_FALSE(f.s().selectionState().lift);
  EXPECT_FALSE(f.s().selectionState().floating);
}

TEST(EditingWiring, TheLayerActionsResizeThroughTheCanvasSizeAction) {
  LiftFixture f;
  f.lift();
  // The resize has to put the lifted pixel back as well, or (0,0) would be empty in the wider cel.
  ASSERT_TRUE(f.s().layerActions().ctx.resizeCanvas(6, 2, 0, 0));
  EXPECT_EQ(f.s().snapshot()->canvasSize->width, 6);
  EXPECT_FALSE(f.s().selectionState().lift);
  EXPECT_EQ(f.at(0, 0), 1);
}

TEST(EditingWiring, CanCopySeesTheWarpSessionsMoveFrame) {
  EditingFixture f(sizedArgs(4, 2));
  f.paint(f.layerId(0), f.frameId(0), 1, 1, 1);
  EXPECT_FALSE(canCopy(f.s().selectionEdits()));
  f.s().setCurrentTool(ToolId::Move);
  // Arms the painted pixel at (1,1) as the move target with no selection made. The frame this
  // gives moveFrameBounds is enough for canCopy to say yes.
  EXPECT_TRUE(f.s().editSelection([](SelectionEdits& e) { return armMoveTarget(e, 1, 1, false); }));
  EXPECT_TRUE(moveFrameBounds(f.s().warpActions()));
  EXPECT_TRUE(canCopy(f.s().selectionEdits()));
  f.s().setCurrentTool(ToolId::Pen);  // disarms
  EXPECT_FALSE(canCopy(f.s().selectionEdits()));
}

TEST(EditingWiring, StrokesShowAtTheNextFrameAndEndAsOneStep) {
  EditingFixture f(sizedArgs(4, 2));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.s().setCurrentColor("#ff0000");
  PenStrokes& pen = f.s().penStrokes();
  startStroke(pen);
  setPixel(pen, 1, 0);
  setPixel(pen, 2, 0);
  // Holding the old snapshot lets the test see that the frame publishes a new one, rather than
  // changing this one in place.
  const RenderSnapshotP during = f.s().snapshot();
  EXPECT_EQ((*during->compositePixels)[1 * 4 + 3], 0);
  EXPECT_EQ(f.clock.runFrame(), 1);  // the two samples coalesce
  ASSERT_NE(f.s().snapshot(), during);
  EXPECT_EQ((*f.s().snapshot()->compositePixels)[1 * 4 + 3], 255);
  EXPECT_EQ((*f.s().snapshot()->compositePixels)[2 * 4 + 3], 255);
  endStroke(pen);
  EXPECT_EQ(f.steps(), 1u);
  EXPECT_TRUE(f.s().snapshot()->canUndo);
  setPixel(pen, 3, 0);  // outside a stroke: its own step
  f.clock.runFrame();   // no stroke runs: the composite is left to the rebuild
  EXPECT_EQ(f.steps(), 2u);
}

// No frame of the clock is run here, so what shows has to come from the rebuild that endStroke
// causes. Round 0 checks pixel 4, which is (0,1), and round 1 pixel 5.
TEST(EditingWiring, TheRebuildAtAStrokesEndShowsItsPixelsWithoutAQuickComposite) {
  EditingFixture f(sizedArgs(4, 2));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.s().setCurrentColor("#ff0000");
  PenStrokes& pen = f.s().penStrokes();
  for (int round = 0; round < 2; ++round) {  // the second finds the cel in the cache
    startStroke(pen);
    setPixel(pen, round, 1);
    endStroke(pen);
    EXPECT_EQ((*f.s().snapshot()->compositePixels)[(4 + round) * 4 + 3], 255) << round;
  }
}

TEST(EditingWiring, AttachingDropsTheStrokeInProgress) {
  EditingFixture f(sizedArgs(4, 2));
  const std::shared_ptr<Editor> first = f.s().editorHandle();
  startStroke(f.s().penStrokes());
  setPixel(f.s().penStrokes(), 1, 0);
  f.s().attachEditor(otherEditor(), std::nullopt);
  EXPECT_FALSE(strokeInProgress(f.s().penStrokes()));
  // Ending a stroke that was dropped must do nothing, in the old editor or the new one.
  endStroke(f.s().penStrokes());
  EXPECT_FALSE(first->canUndo());
  EXPECT_FALSE(f.editor().canUndo());
}

TEST(EditingWiring, ACanvasSizeChangeForgetsTheLastStrokeEnd) {
  EditingFixture f(sizedArgs(4, 2));
  startStroke(f.s().penStrokes());
  setPixel(f.s().penStrokes(), 1, 0);
  endStroke(f.s().penStrokes());
  ASSERT_TRUE(f.s().penStrokes().lastEnd);
  // Attaches the same editor with its current view: attaching by itself keeps lastEnd, and the
  // change from 4 to 5 columns is what clears it.
  f.s().attachEditor(f.s().editorHandle(), f.s().captureDocView());
  EXPECT_TRUE(f.s().penStrokes().lastEnd);  // kept across attaching
  resizeCanvas(f.s().toolOperations(), 5, 2);
  EXPECT_FALSE(f.s().penStrokes().lastEnd);
}

TEST(EditingWiring, BlockedCelsAreRefusedWithTheirFeedback) {
  EditingFixture f(sizedArgs(4, 2));
  f.s().runOp({{"op", "setLayerLocked"}, {"layerId", f.layerId(0)}, {"locked", true}});
  EXPECT_EQ(f.s().drawBlock(), "drawOnLocked");
  const auto before = snapshotOf(f.doc());
  startStroke(f.s().penStrokes());
  setPixel(f.s().penStrokes(), 1, 0);
  endStroke(f.s().penStrokes());
  fill(f.s().toolOperations(), 0, 0);
  EXPECT_EQ(snapshotOf(f.doc()), before);
  ASSERT_GE(f.feedback.size(), 2u);
  EXPECT_EQ(f.feedback[0].first, "drawOnLocked");
  EXPECT_EQ(f.feedback.back().first, "drawOnLocked");
}

TEST(EditingWiring, SelectionEditsTellTheViews) {
  EditingFixture f(sizedArgs(4, 2));
  const int changes = f.changes;
  f.s().editSelection([](SelectionEdits& e) { selectAll(e); });
  EXPECT_EQ(f.changes, changes + 1);
  EXPECT_TRUE(hasSelection(f.s().selectionEdits()));
  // Selecting all on a 4 x 2 canvas gives 4 * 2 = 8 points, read here through the agent's host.
  EXPECT_EQ(f.s().bridgeHost().getSelection()->points.size(), 8u);
}

TEST(EditingWiring, ARefusedResizeStillShowsTheLiftPutBack) {
  LiftFixture f;
  f.lift();
  // A width of 0 is refused, but the lift has been ended all the same, so the view has to be
  // rebuilt even though the canvas stays as it was.
  EXPECT_FALSE(resizeCanvas(f.s().toolOperations(), 0, 2));
  EXPECT_EQ(f.at(0, 0), 1);
  EXPECT_EQ((*f.s().snapshot()->compositePixels)[3], 255);
  EXPECT_EQ(f.s().selectionState().selection, (Selection{"0,0", "1,0"}));
}

TEST(EditingWiring, ARebuildDuringAStrokeShowsWhatItDrewSoFar) {
  EditingFixture f(sizedArgs(4, 2));
  f.doc().palette->colors.push_back(packRgba(255, 0, 0));
  f.s().setCurrentColor("#ff0000");
  startStroke(f.s().penStrokes());
  setPixel(f.s().penStrokes(), 2, 1);
  f.s().bridgeHost().afterChange();  // an agent's request between two samples
  // Pixel (2,1) is index 1 * 4 + 2 = 6, so its alpha is byte 27. No clock frame has run; the
  // rebuild alone shows it.
  EXPECT_EQ((*f.s().snapshot()->compositePixels)[(1 * 4 + 2) * 4 + 3], 255);
  endStroke(f.s().penStrokes());
  EXPECT_EQ(f.steps(), 1u);
}
