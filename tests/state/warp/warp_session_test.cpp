/*
 * Checks the warp session that deforms the painted content of one or more layers. `beginTransform`
 * picks the target layers and frames their content, the edit functions change the parameters held
 * in `f.transform`, and a commit or an in-between run writes the result to the document. Alongside
 * the session runs a history of parameter checkpoints, separate from the document's undo steps,
 * which is emptied when a session begins or is cancelled. The later tests cover the mesh line
 * edits, the frame shown by the move tool and the reading of jitter from the settings.
 */
#include "editor/state/warp/warp_session.h"

#include <gtest/gtest.h>

#include "editor/core/warp/mesh_grid.h"
#include "editor/formats/settings/settings_schema.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/warp/warp_edits.h"
#include "editor/state/warp/warp_jitter.h"
#include "tests/state/session_fixture.h"
#include "tests/support/document_snapshot.h"

using namespace dad;
using test::SessionFixture;

namespace {

// Gives a braced list the type `std::vector<double>`, which the optional `xs` and `ys` can be
// compared with. The call's parentheses also keep the commas from splitting the macro's arguments.
std::vector<double> numbers(std::initializer_list<double> v) { return v; }

}  // namespace

TEST(WarpSession, BeginsAroundTheContentOfEachKind) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 4, 7, 4, 7);
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  const WarpSession& s = *f.transform;
  // One pixel at (4, 7) gives a box one unit wide: the right and bottom edges lie one past the
  // last pixel, which puts the pivot at its middle, (4.5, 7.5).
  std::vector<Point> corners = {{4, 7}, {5, 7}, {5, 8}, {4, 8}};
  EXPECT_EQ(s.params.corners, corners);
  EXPECT_EQ(s.params.srcCorners, corners);
  EXPECT_EQ(s.pivot, (Point{4.5, 7.5}));
  EXPECT_EQ(s.frameId, f.frame);
  ASSERT_EQ(s.targets.size(), 1u);
  EXPECT_EQ(s.targets[0].source, f.cel(*f.layer, f.frame));
  EXPECT_FALSE(s.mask);

  // Content 2..5 x 1..2: W = 4, H = 2.
  f.paint(*f.layer, f.frame, 2, 1, 5, 2);
  ASSERT_TRUE(beginTransform(f.warp, "mesh"));
  EXPECT_EQ(f.transform->params.cols, 2);
  EXPECT_EQ(f.transform->params.xs, numbers({2, 4, 6}));
  // The pixel at (4, 7) painted earlier still counts, so the box runs from y = 1 to y = 8 and its
  // middle line lies at (1 + 8) / 2 = 4.5. In x the box is 2..6 with its middle at 4.
  EXPECT_EQ(f.transform->params.ys, numbers({1, 4.5, 8}));
  EXPECT_EQ(f.transform->params.points, gridPoints({2, 4, 6}, {1, 4.5, 8}));

  ASSERT_TRUE(beginTransform(f.warp, "bezierMesh"));
  const DeformerParams& b = f.transform->params;
  ASSERT_TRUE(b.mesh);
  EXPECT_EQ(b.mesh->anchors, gridPoints({2, 4, 6}, {1, 4.5, 8}));
  EXPECT_EQ(b.mesh->xs, numbers({2, 4, 6}));
  EXPECT_EQ(b.subdiv, 8);

  ASSERT_TRUE(beginTransform(f.warp, "puppet"));
  EXPECT_TRUE(f.transform->params.pins.empty());
  // A kind without a session is refused. None of the sessions begun above has touched the undo
  // stack.
  EXPECT_FALSE(beginTransform(f.warp, "rotate"));
  EXPECT_EQ(f.steps(), 0u);
}

TEST(WarpSession, SelectionMasksTheContentAndIsKept) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 0, 0, 7, 7);
  f.selection = {"2,3", "3,3"};
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  // The layer is painted over 0..7, but the box covers the two selected pixels alone, from (2, 3)
  // to (4, 4).
  EXPECT_EQ(f.transform->params.corners[0], (Point{2, 3}));
  EXPECT_EQ(f.transform->params.corners[2], (Point{4, 4}));
  ASSERT_TRUE(f.transform->maskPoints);
  EXPECT_EQ(f.transform->maskPoints->size(), 2u);

  // A selection over no opaque pixel: nothing to warp, named after the one layer.
  f.transform.reset();
  f.selection = {"12,12"};
  EXPECT_FALSE(beginTransform(f.warp, "freeTransform"));
  EXPECT_FALSE(f.transform);
  ASSERT_EQ(f.feedback.size(), 1u);
  EXPECT_EQ(f.feedback[0].first, "nothingToWarp");
  EXPECT_EQ(f.feedback[0].second, documentLayers(f.doc())[0]->name);
}

TEST(WarpSession, LockedLayersAreSkippedAndReported) {
  SessionFixture f;
  std::string group = f.addLayer("G", "group");
  std::string inside = f.addLayer("In", "image", group);
  // The lock is put on the group, while `inside` itself stays unlocked: a layer counts as locked
  // when a group around it is.
  applyOp(f.editor, {{"op", "setLayerLocked"}, {"layerId", group}, {"locked", true}});
  f.paint(*f.layer, f.frame, 1, 1, 1, 1);
  f.paint(inside, f.frame, 2, 2, 2, 2);
  f.selectedLayers = {*f.layer, inside};
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  ASSERT_EQ(f.transform->targets.size(), 1u);
  EXPECT_EQ(f.transform->targets[0].layerId, *f.layer);
  // The skip is reported although the session opens with the layer that remains.
  EXPECT_EQ(f.feedbackCodes(), std::vector<std::string>{"warpLockedSkipped"});

  // Every candidate locked: only the skip is reported.
  f.feedback.clear();
  EXPECT_FALSE(beginTransform(f.warp, "freeTransform", std::vector<std::string>{inside}));
  EXPECT_EQ(f.feedbackCodes(), std::vector<std::string>{"warpLockedSkipped"});
  // No layer named at all.
  f.feedback.clear();
  // An empty list is not the same as leaving the argument out: it names no candidates, and the two
  // selected layers are not used instead. With no single layer to blame, the feedback carries no
  // name.
  EXPECT_FALSE(beginTransform(f.warp, "freeTransform", std::vector<std::string>{}));
  EXPECT_EQ(f.feedback, (decltype(f.feedback){{"nothingToWarp", std::nullopt}}));
}

TEST(WarpSession, TargetLayersExpandGroupsAndKeepVisibleOnes) {
  SessionFixture f;
  std::string base = *f.layer;
  std::string group = f.addLayer("G", "group");
  std::string a = f.addLayer("A", "image", group);
  std::string inner = f.addLayer("Inner", "group", group);
  std::string b = f.addLayer("B", "image", inner);
  std::string hidden = f.addLayer("H");
  applyOp(f.editor, {{"op", "setLayerVisible"}, {"layerId", hidden}, {"visible", false}});
  const Document& doc = f.doc();
  // The group opens out into `a` and, through the nested group, `b`. Naming `a` again adds no
  // second entry, and the invisible layer is dropped.
  EXPECT_EQ(transformTargetLayers(doc, {group, base, a, hidden}, base),
            (std::vector<std::string>{a, b, base}));
  // One selected layer that exists: the active layer alone.
  EXPECT_EQ(transformTargetLayers(doc, {group, "layer-missing"}, base), std::vector<std::string>{base});
  // With nothing selected the active layer is used, and it is expanded and checked for visibility
  // in the same way.
  EXPECT_EQ(transformTargetLayers(doc, {}, group), (std::vector<std::string>{a, b}));
  EXPECT_TRUE(transformTargetLayers(doc, {}, hidden).empty());
}

TEST(WarpSession, DefaultPivot) {
  DeformerParams free;
  free.kind = "freeTransform";
  free.corners = canvasCorners(8, 8);
  // Without source corners the pivot is half the given size, 5 / 2 and 3 / 2. The corners
  // themselves, set for an 8 x 8 canvas, have no say.
  EXPECT_EQ(defaultPivot(free, 5, 3), (Point{2.5, 1.5}));
  free.srcCorners = std::vector<Point>{{1, 1}, {4, 1}, {4, 2}, {1, 2}};
  EXPECT_EQ(defaultPivot(free, 5, 3), (Point{2.5, 1.5}));
  free.srcCorners = std::vector<Point>{{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  // Here the two rules part: half the size would be (50, 50), but the middle of the source box,
  // (1.5, 1.5), is used.
  EXPECT_EQ(defaultPivot(free, 100, 100), (Point{1.5, 1.5}));
}

TEST(WarpSession, CommittingSeveralLayersIsOneStepOrNone) {
  SessionFixture f;
  std::vector<std::string> layers = {*f.layer, f.addLayer("B"), f.addLayer("C")};
  for (const std::string& id : layers) f.paint(id, f.frame, 1, 1, 2, 2);
  f.selectedLayers = layers;
  // Taken after the layers are added, so that only the steps of the commit are counted.
  const std::size_t steps = f.steps();
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  ASSERT_EQ(f.transform->targets.size(), 3u);
  // The painted block fills the box from (1, 1) to (3, 3); these corners move it four pixels to
  // the right.
  setTransformCorners(f.warp, {{5, 1}, {7, 1}, {7, 3}, {5, 3}});

  // One target that can no longer be warped fails them all.
  WarpSession kept = *f.transform;
  // The last target is the bad one, so the first two could be warped by themselves. The unchanged
  // snapshot shows that their result is not kept.
  f.transform->targets[2].layerId = "layer-missing";
  auto before = test::snapshotOf(f.doc());
  auto failed = commitTransform(f.warp);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "unknown layer: layer-missing");
  EXPECT_EQ(test::snapshotOf(f.doc()), before);
  EXPECT_TRUE(f.transform);
  EXPECT_EQ(f.steps(), steps);

  *f.transform = kept;
  ASSERT_TRUE(commitTransform(f.warp));
  EXPECT_FALSE(f.transform);
  ASSERT_EQ(f.steps(), steps + 1);
  // The three warps travel in one batch op, which is what makes them a single undo step.
  EXPECT_EQ(f.editor.undoStack().back().name, "applyOps");
  for (const std::string& id : layers) {
    Pixels& p = f.cel(id, f.frame);
    // Pixels are indexed as y * width + x on a canvas 16 wide. In row 1, column 1 is vacated and
    // column 5 = 1 + 4 is filled.
    EXPECT_EQ(p[1 * 16 + 1], 0) << id;
    EXPECT_EQ(p[1 * 16 + 5], 1) << id;
  }
  EXPECT_GE(f.refreshes, 1);
  EXPECT_TRUE(commitTransform(f.warp));  // no session: nothing
}

TEST(WarpSession, CommitUnderASelectionWarpsOnlyItAndClearsIt) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 0, 0, 3, 0);
  f.selection = {"0,0", "1,0"};
  f.jitter = Jitter{0.5, 7, "all", 2};
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  // The selected box runs from (0, 0) to (2, 1) and is moved two rows down. With jitter set, the
  // checks below don't fix where the moved pixels land, just what is left in row 0.
  setTransformCorners(f.warp, {{0, 2}, {2, 2}, {2, 3}, {0, 3}});
  ASSERT_TRUE(commitTransform(f.warp));
  Pixels& p = f.cel(*f.layer, f.frame);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[2], 1);  // outside the selection: stays
  EXPECT_EQ(p[3], 1);
  EXPECT_TRUE(f.selection.empty());
}

TEST(WarpSession, CancelLeavesTheDocument) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 3, 3, 4, 4);
  f.selection = {"3,3"};
  ASSERT_TRUE(beginTransform(f.warp, "puppet"));
  addPin(f.warp, 3, 3);
  auto before = test::snapshotOf(f.doc());
  cancelTransform(f.warp);
  EXPECT_FALSE(f.transform);
  // Cancelling drops the checkpoints along with the session, but unlike a commit it keeps the
  // selection, so the same pixels can be warped again.
  EXPECT_TRUE(f.history.past.empty());
  EXPECT_EQ(test::snapshotOf(f.doc()), before);
  EXPECT_EQ(f.selection, std::vector<std::string>{"3,3"});
}

TEST(WarpSession, InbetweensFollowTheBaseFrameAndEndTheSession) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 2, 2, 3, 3);
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  setTransformCorners(f.warp, {{6, 2}, {8, 2}, {8, 4}, {6, 4}});
  // Two new frames after the single base frame make three, and the last of them, index 2, becomes
  // current. Both are added in one undo step.
  ASSERT_TRUE(generateInbetweens(f.warp, 2));
  ASSERT_EQ(documentFrames(f.doc()).size(), 3u);
  EXPECT_EQ(f.frame, f.frameId(2));
  EXPECT_FALSE(f.transform);
  EXPECT_EQ(f.steps(), 1u);

  // A failing op still ends the session.
  f.frame = f.frameId(0);
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  auto failed = generateInbetweens(f.warp, 0);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(f.transform);
  EXPECT_EQ(f.frame, f.frameId(0));
}

TEST(WarpSession, CheckpointsForcedOrOncePerDrag) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 2, 2, 5, 5);
  ASSERT_TRUE(beginTransform(f.warp, "puppet"));
  addPin(f.warp, 2, 2);
  addPin(f.warp, 5, 5);
  EXPECT_EQ(f.history.past.size(), 2u);  // forced, each time

  movePin(f.warp, 0, 3, 3);  // not armed: no checkpoint
  EXPECT_EQ(f.history.past.size(), 2u);
  armWarpCheckpoint(f.history);
  // A checkpoint holds the parameters from before the edit. The first of the five moves stores pin
  // 1 at (5, 5) and uses up the arming, so the other four add nothing and the pin ends at (7, 5).
  for (int x = 3; x < 8; ++x) movePin(f.warp, 1, x, 5);
  ASSERT_EQ(f.history.past.size(), 3u);
  EXPECT_EQ(f.history.past.back().pins[1].dst, (Point{5, 5}));
  EXPECT_EQ(f.transform->params.pins[1].dst, (Point{7, 5}));

  // Stepping back and forth through the checkpoints.
  ASSERT_TRUE(undoWarpCheckpoint(f.history, f.transform->params));
  EXPECT_EQ(f.transform->params.pins[1].dst, (Point{5, 5}));
  ASSERT_TRUE(redoWarpCheckpoint(f.history, f.transform->params));
  EXPECT_EQ(f.transform->params.pins[1].dst, (Point{7, 5}));
  // The one undone state has been restored, so nothing is left to redo.
  EXPECT_FALSE(redoWarpCheckpoint(f.history, f.transform->params));

  // A new checkpoint drops what could be redone; the list keeps the newest 100.
  undoWarpCheckpoint(f.history, f.transform->params);
  // The undo left two checkpoints and two pins; this call stores the two-pin state, making three,
  // and clears the redo list.
  addPin(f.warp, 1, 1);
  EXPECT_TRUE(f.history.future.empty());
  for (int i = 0; i < 120; ++i) addPin(f.warp, i % 16, 0);
  EXPECT_EQ(f.history.past.size(), 100u);
  // The stored states have 0, 1, 2 and so on up to 122 pins, 123 in all. Keeping the newest 100
  // drops those with 0 to 22, so the oldest left has 23. Pins repeat positions after 16 and still
  // count.
  EXPECT_EQ(f.history.past.front().pins.size(), 23u);

  // A new session starts with no history.
  ASSERT_TRUE(beginTransform(f.warp, "puppet"));
  EXPECT_TRUE(f.history.past.empty());
}

TEST(WarpSession, EditsThatDoNotFitTheKindChangeNothing) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 2, 2, 5, 5);
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  // The comparison covers the whole session, so an edit that changed anything before giving up
  // would be caught.
  WarpSession start = *f.transform;
  addPin(f.warp, 1, 1);
  setMeshDivisions(f.warp, 3, 3);
  moveMeshAnchors(f.warp, {{0, 1, 1}});
  setTransformCorners(f.warp, {{0, 0}, {1, 0}, {1, 1}});  // three points
  EXPECT_EQ(*f.transform, start);
  EXPECT_TRUE(f.history.past.empty());

  // The pivot lies outside the parameters that checkpoints save and restore, so moving it records
  // none.
  setTransformPivot(f.warp, 1.25, 2);
  EXPECT_EQ(f.transform->pivot, (Point{1.25, 2}));
  EXPECT_TRUE(f.history.past.empty());
}

TEST(WarpSession, MeshDivisionsAreClampedAndEvenlyRespread) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 2, 4, 9, 11);  // 8 x 8 at (2, 4)
  ASSERT_TRUE(beginTransform(f.warp, "mesh"));
  // Anchor 4 is the centre of the 3 x 3 grid. The move is not armed, so the only checkpoint
  // counted below is that of the new divisions.
  moveMeshAnchors(f.warp, {{4, 7, 7}});
  // Divisions are held to 1..8, so 9 becomes 8 and 0 becomes 1. The box 2..10 then gets column
  // lines one unit apart, and the rows keep just their outer lines, 4 and 12.
  setMeshDivisions(f.warp, 9, 0);
  const DeformerParams& p = f.transform->params;
  EXPECT_EQ(p.cols, 8);
  EXPECT_EQ(p.rows, 1);
  EXPECT_EQ(p.xs, numbers({2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(p.ys, numbers({4, 12}));
  EXPECT_EQ(p.points, gridPoints(*p.xs, *p.ys));  // the deformation is dropped
  ASSERT_EQ(f.history.past.size(), 1u);

  WarpSession now = *f.transform;
  // 8.4 rounds to the 8 columns already there. An edit that changes nothing must leave no
  // checkpoint, or an undo would appear to do nothing.
  setMeshDivisions(f.warp, 8.4, 1);
  EXPECT_EQ(*f.transform, now);
  EXPECT_EQ(f.history.past.size(), 1u);

  // A Bezier mesh is rebuilt from the new grid.
  setMeshHandles(f.warp, true);
  setMeshDivisions(f.warp, 2, 2);
  ASSERT_TRUE(f.transform->params.mesh);
  EXPECT_EQ(f.transform->params.mesh->cols, 2);
  EXPECT_EQ(f.transform->params.mesh->anchors, gridPoints({2, 6, 10}, {4, 8, 12}));
  // One checkpoint each for the first new divisions, the switch to handles and the second new
  // divisions.
  EXPECT_EQ(f.history.past.size(), 3u);
}

TEST(WarpSession, HandlesConvertBetweenMeshKinds) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 0, 0, 5, 5);
  ASSERT_TRUE(beginTransform(f.warp, "mesh"));
  moveMeshAnchors(f.warp, {{4, 4, 2}});
  setMeshHandles(f.warp, false);  // already plain
  EXPECT_TRUE(f.history.past.empty());

  setMeshHandles(f.warp, true);
  // The anchors, including the one dragged to (4, 2), carry over to the curved mesh.
  DeformerParams& b = f.transform->params;
  ASSERT_EQ(b.kind, "bezierMesh");
  EXPECT_EQ(b.mesh->anchors[4], (Point{4, 2}));
  EXPECT_EQ(b.subdiv, 8);
  // Switching handles records a checkpoint by itself, but a handle drag has to be armed like any
  // other drag.
  armWarpCheckpoint(f.history);
  moveMeshHandle(f.warp, EdgeDirection::Vertical, 1, HandleEnd::H2, 9, 9);
  EXPECT_EQ(f.transform->params.mesh->vEdges[1].h2, (Point{9, 9}));

  setMeshHandles(f.warp, false);
  const DeformerParams& m = f.transform->params;
  EXPECT_EQ(m.kind, "mesh");
  // The way back keeps the anchors and the grid lines; the moved handle has no place in a plain
  // mesh.
  EXPECT_EQ(m.points[4], (Point{4, 2}));
  EXPECT_EQ(m.xs, numbers({0, 3, 6}));
  EXPECT_EQ(f.history.past.size(), 3u);
}

TEST(WarpSession, SplittingAndDeletingMeshLines) {
  SessionFixture f;
  f.paint(*f.layer, f.frame, 0, 0, 7, 7);
  ASSERT_TRUE(beginTransform(f.warp, "mesh"));  // xs = ys = 0, 4, 8
  // Horizontal edge 3 lies in column 3 mod 2 = 1: a line at 4 + 0.5 * 4.
  splitMeshEdge(f.warp, EdgeDirection::Horizontal, 3, 0.5);
  EXPECT_EQ(f.transform->params.xs, numbers({0, 4, 6, 8}));
  EXPECT_EQ(f.transform->params.cols, 3);
  // Three columns and two rows have 4 x 3 = 12 points.
  EXPECT_EQ(f.transform->params.points.size(), 12u);
  // Vertical edge 5 lies in row floor(5 / 4) = 1.
  splitMeshEdge(f.warp, EdgeDirection::Vertical, 5, 0.25);
  EXPECT_EQ(f.transform->params.ys, numbers({0, 4, 5, 8}));
  EXPECT_EQ(f.history.past.size(), 2u);
  // Too close to a neighbour: refused, no checkpoint.
  splitMeshEdge(f.warp, EdgeDirection::Vertical, 5, 0.1);
  EXPECT_EQ(f.history.past.size(), 2u);

  // Vertical edge 6 names column line 6 mod 4 = 2; then, with two columns left,
  // horizontal edge 4 names row line 4 / 2 = 2.
  deleteMeshLine(f.warp, EdgeDirection::Vertical, 6);
  EXPECT_EQ(f.transform->params.xs, numbers({0, 4, 8}));
  // The row line removed is y = 5. The edge number depends on the current column count, so the
  // order of these two deletes matters.
  deleteMeshLine(f.warp, EdgeDirection::Horizontal, 4);
  EXPECT_EQ(f.transform->params.ys, numbers({0, 4, 8}));
  EXPECT_EQ(f.history.past.size(), 4u);
  // Outer lines stay.
  deleteMeshLine(f.warp, EdgeDirection::Vertical, 0);
  deleteMeshLine(f.warp, EdgeDirection::Horizontal, 0);
  EXPECT_EQ(f.history.past.size(), 4u);

  // Bezier meshes split through their own curves.
  setMeshHandles(f.warp, true);
  splitMeshEdge(f.warp, EdgeDirection::Horizontal, 0, 0.5);
  EXPECT_EQ(f.transform->params.mesh->cols, 3);
  deleteMeshLine(f.warp, EdgeDirection::Vertical, 1);
  EXPECT_EQ(f.transform->params.mesh->cols, 2);
}

TEST(WarpSession, MeshOf32ColumnsRefusesAnotherColumn) {
  SessionFixture f(64, 8);
  f.paint(*f.layer, f.frame, 0, 0, 63, 7);
  ASSERT_TRUE(beginTransform(f.warp, "mesh"));
  auto grid = *createMeshGrid(64, 8, 32, 2);
  // `setMeshDivisions` stops at 8, so the wide mesh is written in directly. Column count, `xs` and
  // points have to be replaced together, since the points are laid out by column; the two rows
  // stay as they were.
  f.transform->params.cols = 32;
  f.transform->params.xs = evenSplits(64, 32);
  f.transform->params.points = grid.dst;
  WarpSession wide = *f.transform;
  // The columns are 2 wide, so the new line would sit 1 away from its neighbours, a gap the
  // splitting test accepts. The limit on columns is what refuses it.
  splitMeshEdge(f.warp, EdgeDirection::Horizontal, 0, 0.5);
  EXPECT_EQ(*f.transform, wide);
  EXPECT_TRUE(f.history.past.empty());
  splitMeshEdge(f.warp, EdgeDirection::Vertical, 0, 0.5);  // rows still may grow
  EXPECT_EQ(f.transform->params.rows, 3);
}

TEST(WarpSession, MoveFrameBounds) {
  SessionFixture f;
  std::string other = f.addLayer("B");
  f.paint(*f.layer, f.frame, 1, 1, 2, 2);
  f.paint(other, f.frame, 6, 5, 6, 5);
  EXPECT_FALSE(moveFrameBounds(f.warp));  // not the move tool
  f.tool = ToolId::Move;
  EXPECT_FALSE(moveFrameBounds(f.warp));  // not armed, no selection, one layer
  f.moveArmed = true;
  EXPECT_EQ(moveFrameBounds(f.warp), (MaskRect{1, 1, 2, 2}));
  f.moveScope = MoveScope::All;
  // With all layers in scope the bounds join the 2 x 2 block and the pixel at (6, 5), covering x
  // 1..6 and y 1..5.
  EXPECT_EQ(moveFrameBounds(f.warp), (MaskRect{1, 1, 6, 5}));
  applyOp(f.editor, {{"op", "setLayerLocked"}, {"layerId", other}, {"locked", true}});
  // The locked layer no longer counts, which leaves the block.
  EXPECT_EQ(moveFrameBounds(f.warp), (MaskRect{1, 1, 2, 2}));

  // A floating extent takes precedence over the layers. One without a rectangle gives no bounds at
  // all and does not fall back to the painted content.
  f.floating = FloatingExtent{MaskRect{3, 4, 2, 1}};
  EXPECT_EQ(moveFrameBounds(f.warp), (MaskRect{3, 4, 2, 1}));
  f.floating = FloatingExtent{};
  EXPECT_FALSE(moveFrameBounds(f.warp));

  f.floating.reset();
  ASSERT_TRUE(beginTransformFromMoveFrame(f.warp));
  // The scope is still all layers, but the locked one is left out of the targets.
  EXPECT_EQ(f.transform->targets.size(), 1u);
  EXPECT_FALSE(moveFrameBounds(f.warp));  // a session is open
}

TEST(WarpJitter, ReadFromTheSettings) {
  auto values = [](bool on, int strength) {
    // Starting from the validated defaults supplies the other settings, so a case differs only in
    // the jitter values set here.
    OpJson v = validateSettings(OpJson::object()).values;
    v["warp.jitter"] = on;
    v["warp.jitterStrength"] = strength;
    v["warp.jitterSeed"] = 42;
    v["warp.jitterTarget"] = "texture";
    v["warp.jitterGrain"] = 4;
    return v;
  };
  // The strength setting is a percentage: 30 becomes 0.3. A strength of 0 counts as off even when
  // the switch is on.
  EXPECT_EQ(jitterFromSettings(values(true, 30)), (Jitter{0.3, 42, "texture", 4}));
  EXPECT_EQ(jitterFromSettings(values(true, 0)), std::nullopt);
  EXPECT_EQ(jitterFromSettings(values(false, 100)), std::nullopt);
  // The defaults: off.
  EXPECT_EQ(jitterFromSettings(validateSettings(OpJson::object()).values), std::nullopt);
}
