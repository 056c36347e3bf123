/*
 * Checks path, posed and wave spans from the opening of a session until it is applied, cancelled
 * or baked. The tests build a small document in a fixture, edit a session on it, then compare
 * session, document and undo steps. Path and wave edits live in `f.tweens`, while a posed span
 * uses `f.transform`, the same slot as an ordinary warp, and so is stored through
 * `commitTransform`. Until an apply or commit succeeds the document has to stay as it was, and a
 * refused one leaves the session open.
 */
#include "editor/state/warp/tween_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/core/warp/mesh_grid.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/warp/deformer_library.h"
#include "editor/state/warp/warp_edits.h"
#include "tests/state/session_fixture.h"
#include "tests/support/document_snapshot.h"

using namespace dad;
using test::SessionFixture;

namespace {

// A placement layer showing a w x h part at (x, y) over frames 1 and 3.
std::string addPlacement(SessionFixture& f, int x, int y, int w, int h,
                         std::optional<TweenPath> path = std::nullopt) {
  auto part = std::make_shared<Clip>();
  part->id = newId("clip");
  part->name = "Part";
  part->width = w;
  part->height = h;
  // The part must be in `clips` as well as named by the placement: a path session on the layer is
  // refused once that list is emptied.
  f.doc().clips.push_back(part);
  auto layer = std::make_shared<Layer>();
  layer->id = newId("layer");
  layer->name = "Placed";
  layer->kind = LayerKind::Clip;
  Placement placement;
  placement.clipId = part->id;
  // Stored back to front, frame 3 before frame 1, so that a session starting at frame 1 proves the
  // range is put in order. The fixture therefore needs at least four frames.
  placement.fromFrameId = f.frameId(3);
  placement.toFrameId = f.frameId(1);
  placement.x = x;
  placement.y = y;
  placement.path = std::move(path);
  placement.easing = "easeIn";
  layer->placement = placement;
  f.doc().layers.push_back(layer);
  return layer->id;
}

std::string addSpan(SessionFixture& f, const std::string& layerId, int from, int to,
                    const char* key, OpJson value) {
  // `key` selects what the span carries, "params" for a posed span or "wave" for a wave. The
  // result is checked with EXPECT because gtest's ASSERT macros return without a value and can't
  // be used in a function that returns a string.
  OpResult r = applyOp(f.editor, {{"op", "addTweenSpan"},
                                  {"layerId", layerId},
                                  {"fromFrameId", f.frameId(from)},
                                  {"toFrameId", f.frameId(to)},
                                  {key, std::move(value)}});
  EXPECT_TRUE(r.ok) << r.error;
  return r.ids.value("tweenId", "");
}

OpJson puppetParams() {
  // The extra braces around `src` and `dst` make `pins` an array with one object in it. The pin
  // pulls (1, 1) two pixels to the right.
  return {{"kind", "puppet"}, {"pins", {{{"src", {{"x", 1}, {"y", 1}}}, {"dst", {{"x", 3}, {"y", 1}}}}}}};
}

}  // namespace

TEST(PathSession, BeginsInFrameOrderAtTheContentCentre) {
  struct Case {
    int x0, x1;
    double startX;
  };
  // (minX + maxX + 1) / 2 rounded half up: 2 for 0..3 and for 0..2 (1.5).
  for (Case c : {Case{0, 3, 2}, Case{0, 2, 2}, Case{5, 5, 6}}) {
    SessionFixture f(16, 16, 6);
    f.paint(*f.layer, f.frameId(2), c.x0, 4, c.x1, 5);
    f.frame = f.frameId(0);
    // The frames are handed over as 5 then 2; the session must turn them round, giving 5 - 2 = 3
    // steps, and move the current frame from 0 to the start of the range.
    ASSERT_TRUE(beginTweenPathSession(f.tweens, *f.layer, f.frameId(5), f.frameId(2)));
    const PathSession& s = *f.tweens.pathSession;
    EXPECT_EQ(s.fromFrameId, f.frameId(2));
    EXPECT_EQ(s.toFrameId, f.frameId(5));
    EXPECT_EQ(s.steps, 3);
    // The y value follows the same rule as x: rows 4..5 give (4 + 5 + 1) / 2 = 5 in each case.
    EXPECT_EQ(s.points, (std::vector<Point>{{c.startX, 5}})) << c.x0 << ".." << c.x1;
    EXPECT_TRUE(s.smooth);
    EXPECT_FALSE(s.closed);
    EXPECT_EQ(s.easing, "linear");
    EXPECT_EQ(f.frame, f.frameId(2));
  }
}

TEST(PathSession, NothingStartsWithoutContentOrTwoFrames) {
  SessionFixture f(8, 8, 3);
  std::string other = f.addLayer("B");
  f.paint(*f.layer, f.frameId(1), 1, 1, 1, 1);
  // Only frame 1 is painted, so a range starting at frame 0 has no content to place a path on. The
  // next two calls start at the painted frame and fail for their end frame alone: the same frame,
  // then an unknown id.
  EXPECT_FALSE(beginTweenPathSession(f.tweens, *f.layer, f.frameId(0), f.frameId(2)));
  EXPECT_FALSE(beginTweenPathSession(f.tweens, *f.layer, f.frameId(1), f.frameId(1)));
  EXPECT_FALSE(beginTweenPathSession(f.tweens, *f.layer, f.frameId(1), "frame-missing"));
  f.layer = other;
  EXPECT_FALSE(f.tweens.pathSession);
  EXPECT_EQ(f.layer, other);
  EXPECT_EQ(f.frame, f.frameId(0));
}

TEST(PathSession, PlacementPathStartsAtThePartCentreOrItsOwnPath) {
  SessionFixture f(32, 32, 4);
  // Width 5 at x 10: 10 + round(2.5) = 13; height 3 at y 4: 4 + round(1.5) = 6.
  std::string placed = addPlacement(f, 10, 4, 5, 3);
  // The session takes over the placement's range and easing, and also makes the placement's layer
  // the active one.
  ASSERT_TRUE(beginPlacementPathSession(f.tweens, placed));
  const PathSession& s = *f.tweens.pathSession;
  EXPECT_EQ(s.points, (std::vector<Point>{{13, 6}}));
  EXPECT_EQ(s.fromFrameId, f.frameId(1));
  EXPECT_EQ(s.steps, 2);
  EXPECT_EQ(s.easing, "easeIn");
  EXPECT_EQ(s.placementLayerId, placed);
  EXPECT_EQ(f.layer, placed);
  EXPECT_EQ(f.frame, f.frameId(1));

  // A path already on the placement wins over the part's centre, which would be (2, 2) here. Its
  // flags are the reverse of a new session's smooth and open path, so they can't pass by default.
  TweenPath own{{{1, 2}, {3, 4}}, false, true};
  std::string withPath = addPlacement(f, 0, 0, 4, 4, own);
  ASSERT_TRUE(beginPlacementPathSession(f.tweens, withPath));
  EXPECT_EQ(f.tweens.pathSession->points, own.points);
  EXPECT_FALSE(f.tweens.pathSession->smooth);
  EXPECT_TRUE(f.tweens.pathSession->closed);

  // Applying writes the placement's path.
  addPathPoint(f.tweens, 5, 6);
  ASSERT_TRUE(applyPathSession(f.tweens));
  EXPECT_FALSE(f.tweens.pathSession);
  const auto& path = findLayer(f.doc(), withPath)->placement->path;
  ASSERT_TRUE(path);
  EXPECT_EQ(path->points.size(), 3u);

  EXPECT_FALSE(beginPlacementPathSession(f.tweens, f.layerId(0)));  // not a placement
  // The layer and its placement are still there, but the part they refer to is gone, so there is
  // no size to work out a centre from.
  f.doc().clips.clear();
  EXPECT_FALSE(beginPlacementPathSession(f.tweens, placed));
}

TEST(PathSession, EditingAndApplyingAsOneStep) {
  SessionFixture f(16, 16, 3);
  f.paint(*f.layer, f.frameId(0), 2, 2, 3, 3);
  ASSERT_TRUE(beginTweenPathSession(f.tweens, *f.layer, f.frameId(0), f.frameId(2)));
  // The path starts at the content centre (3, 3). After the two additions, point 1 moves from (8,
  // 3) to (9, 4), index 7 is ignored, and removing the last point drops (12, 3).
  addPathPoint(f.tweens, 8, 3);
  addPathPoint(f.tweens, 12, 3);
  movePathPoint(f.tweens, 1, 9, 4);
  movePathPoint(f.tweens, 7, 0, 0);  // no such point
  removeLastPathPoint(f.tweens);
  setPathSmooth(f.tweens, false);
  setPathClosed(f.tweens, true);
  const PathSession& s = *f.tweens.pathSession;
  EXPECT_EQ(s.points, (std::vector<Point>{{3, 3}, {9, 4}}));
  EXPECT_FALSE(s.smooth);
  EXPECT_TRUE(s.closed);
  // Edits touch the session alone; an undo step appears when it is applied.
  EXPECT_EQ(f.steps(), 0u);

  // A path of no points is refused by the op: the session stays for another try.
  PathSession kept = s;
  f.tweens.pathSession->points.clear();
  auto before = test::snapshotOf(f.doc());
  EXPECT_FALSE(applyPathSession(f.tweens));
  EXPECT_TRUE(f.tweens.pathSession);
  EXPECT_EQ(test::snapshotOf(f.doc()), before);

  *f.tweens.pathSession = kept;
  ASSERT_TRUE(applyPathSession(f.tweens));
  EXPECT_FALSE(f.tweens.pathSession);
  ASSERT_EQ(f.doc().tweens.size(), 1u);
  const TweenSpan& span = *f.doc().tweens[0];
  ASSERT_TRUE(span.path);
  EXPECT_EQ(span.path->points, kept.points);
  EXPECT_TRUE(span.path->closed);
  EXPECT_EQ(f.steps(), 1u);
  // Applying with no session open counts as success, so a caller need not check for one first.
  EXPECT_TRUE(applyPathSession(f.tweens));  // no session

  // Opening the span edits it in place.
  ASSERT_TRUE(openTweenSpan(f.tweens, span.id));
  EXPECT_EQ(f.tweens.pathSession->tweenId, span.id);
  EXPECT_EQ(f.tweens.pathSession->steps, 2);
  addPathPoint(f.tweens, 1, 1);
  ASSERT_TRUE(applyPathSession(f.tweens));
  // Read from the document again and not through `span`, so the check holds whether the op alters
  // the span object or puts another in its place. The count of one shows that no second span was
  // added.
  EXPECT_EQ(f.doc().tweens[0]->path->points.size(), 3u);
  EXPECT_EQ(f.doc().tweens.size(), 1u);

  // Beginning over frames that already hold a span is allowed; nothing is stored until the session
  // is applied.
  ASSERT_TRUE(beginTweenPathSession(f.tweens, *f.layer, f.frameId(0), f.frameId(2)));
  cancelPathSession(f.tweens);
  EXPECT_FALSE(f.tweens.pathSession);
}

TEST(TweenSpans, PosedSpanStartsOnTheLastFrameAndCommitsOnce) {
  SessionFixture f(8, 6, 3);
  f.paint(*f.layer, f.frameId(0), 1, 1, 2, 2);
  // The range is again given backwards. The pose is edited on the last frame, yet the pixels come
  // from the cel of the first, because the pose describes where that content ends up.
  beginTweenSpanSession(f.tweens, *f.layer, f.frameId(2), f.frameId(0), "freeTransform");
  ASSERT_TRUE(f.transform);
  const WarpSession& s = *f.transform;
  // Unlike a plain warp, which frames the painted content, a posed span frames the whole 8 x 6
  // canvas. The corners need no source rectangle, and the pivot is the canvas middle, (4, 3).
  EXPECT_EQ(s.params.corners, canvasCorners(8, 6));
  EXPECT_FALSE(s.params.srcCorners);
  EXPECT_EQ(s.pivot, (Point{4, 3}));
  EXPECT_EQ(s.frameId, f.frameId(2));
  EXPECT_EQ(s.tweenRange, (TweenRange{f.frameId(0), f.frameId(2)}));
  EXPECT_EQ(s.targets[0].source, f.cel(*f.layer, f.frameId(0)));
  EXPECT_EQ(f.frame, f.frameId(2));

  // Beginning again replaces the open session without committing it. The grid lines are evenly
  // spread over the canvas, so `xs` stays absent.
  beginTweenSpanSession(f.tweens, *f.layer, f.frameId(0), f.frameId(2), "mesh");
  EXPECT_EQ(f.transform->params.cols, 2);
  EXPECT_EQ(f.transform->params.points, gridPoints({0, 4, 8}, {0, 3, 6}));
  EXPECT_FALSE(f.transform->params.xs);

  beginTweenSpanSession(f.tweens, *f.layer, f.frameId(0), f.frameId(2), "puppet");
  addPin(f.warp, 1, 1);
  movePin(f.warp, 0, 3, 1);
  armWarpCheckpoint(f.history);
  movePin(f.warp, 0, 4, 1);
  // `tweenRange` makes the commit add a span in place of warping the cel. The pin edits before it
  // add no undo steps of their own, so the total is one.
  ASSERT_TRUE(commitTransform(f.warp));
  EXPECT_FALSE(f.transform);
  ASSERT_EQ(f.doc().tweens.size(), 1u);
  EXPECT_EQ(f.doc().tweens[0]->params->kind, "puppet");
  EXPECT_EQ(f.steps(), 1u);
  // A layer with nothing under it, or one frame, begins nothing.
  beginTweenSpanSession(f.tweens, "layer-missing", f.frameId(0), f.frameId(2), "puppet");
  beginTweenSpanSession(f.tweens, *f.layer, f.frameId(1), f.frameId(1), "puppet");
  beginTweenSpanSession(f.tweens, *f.layer, f.frameId(0), f.frameId(1), "rotate");
  EXPECT_FALSE(f.transform);
}

TEST(TweenSpans, CreatingASpanFromTheWarpSession) {
  SessionFixture f(8, 8, 3);
  auto none = createTweenSpan(f.tweens, *f.layer, f.frameId(0), f.frameId(2));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "No active transform session");

  f.paint(*f.layer, f.frame, 1, 1, 2, 2);
  // The selection keeps row 1 of the painted block, so the box runs from (1, 1) to (3, 2). The
  // corners below move it two pixels to the right.
  f.selection = {"1,1", "2,1"};
  f.jitter = Jitter{0.5, 3, "all", 2};
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  setTransformCorners(f.warp, {{3, 1}, {5, 1}, {5, 2}, {3, 2}});
  ASSERT_TRUE(createTweenSpan(f.tweens, *f.layer, f.frameId(0), f.frameId(2)));
  EXPECT_FALSE(f.transform);
  EXPECT_TRUE(f.selection.empty());
  ASSERT_EQ(f.doc().tweens.size(), 1u);
  // The jitter in force is stored with the span's params, so it belongs to the span from then on.
  EXPECT_EQ(f.doc().tweens[0]->params->jitter, f.jitter);

  // A span in the way: the op's error, and the session stays.
  ASSERT_TRUE(beginTransform(f.warp, "freeTransform"));
  // Frames 0..1 lie inside the span just made on 0..2 of the same layer.
  auto overlap = createTweenSpan(f.tweens, *f.layer, f.frameId(0), f.frameId(1));
  ASSERT_FALSE(overlap);
  EXPECT_NE(overlap.error().find("overlaps tween span"), std::string::npos);
  EXPECT_TRUE(f.transform);
}

TEST(TweenSpans, OpeningSpansByKind) {
  SessionFixture f(8, 8, 4);
  std::string l2 = f.addLayer("B");
  std::string l3 = f.addLayer("C");
  f.paint(*f.layer, f.frameId(0), 1, 1, 1, 1);
  // The three spans sit on separate layers, because ranges that overlap on one layer are refused.
  // The wave's layer is never painted: opening a stored wave works without content, while
  // beginning a new one does not.
  std::string rotate = addSpan(f, *f.layer, 0, 1, "params", {{"kind", "rotate"}, {"degrees", 90}});
  std::string puppet = addSpan(f, l2, 0, 3, "params", puppetParams());
  f.paint(l2, f.frameId(0), 2, 2, 3, 3);
  std::string wave = addSpan(f, l3, 1, 3, "wave",
                             {{"axis", "y"}, {"amplitude", 1}, {"wavelength", 4}, {"cycles", 2}});

  EXPECT_FALSE(openTweenSpan(f.tweens, "tween-missing"));
  // The span exists, but its kind has no session to edit it in.
  EXPECT_FALSE(openTweenSpan(f.tweens, rotate));
  EXPECT_FALSE(f.transform);

  ASSERT_TRUE(openTweenSpan(f.tweens, puppet));
  const WarpSession& s = *f.transform;
  EXPECT_EQ(f.frame, f.frameId(3));
  EXPECT_EQ(f.layer, l2);
  EXPECT_EQ(s.frameId, f.frameId(3));
  EXPECT_EQ(s.targets[0].source, f.cel(l2, f.frameId(0)));
  // `tweenId` set and `tweenRange` absent mark the session as an edit of a stored span, so the
  // commit updates that span and adds none.
  EXPECT_EQ(s.tweenId, puppet);
  EXPECT_FALSE(s.tweenRange);
  EXPECT_EQ(s.pivot, (Point{4, 4}));
  // Re-posing commits through setTweenSpan.
  movePin(f.warp, 0, 5, 5);
  armWarpCheckpoint(f.history);
  movePin(f.warp, 0, 6, 1);
  ASSERT_TRUE(commitTransform(f.warp));
  EXPECT_EQ(f.doc().tweens[1]->params->pins[0].dst, (Point{6, 1}));
  EXPECT_EQ(f.editor.undoStack().back().name, "setTweenSpan");

  ASSERT_TRUE(openTweenSpan(f.tweens, wave));
  const WaveSession& w = *f.tweens.waveSession;
  EXPECT_EQ(w.fromFrameId, f.frameId(1));
  EXPECT_EQ(w.toFrameId, f.frameId(3));
  EXPECT_EQ(w.steps, 2);
  EXPECT_EQ(w.wave.axis, "y");
  EXPECT_EQ(w.tweenId, wave);
  // A wave opens on the first frame of its range, whereas the posed span above opened on its last.
  EXPECT_EQ(f.frame, f.frameId(1));
  EXPECT_EQ(f.waveChanges, 1);
}

TEST(TweenSpans, BakeAndEasingRunTheirOps) {
  SessionFixture f(8, 8, 3);
  f.paint(*f.layer, f.frameId(0), 1, 1, 1, 1);
  std::string span = addSpan(f, *f.layer, 0, 2, "params", puppetParams());
  ASSERT_TRUE(setTweenEasing(f.tweens, span, "easeOut"));
  EXPECT_EQ(f.doc().tweens[0]->easing, "easeOut");
  auto bad = setTweenEasing(f.tweens, span, "bounce");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "unknown easing: bounce");
  // Counted just before the bake, so refreshes caused by the easing change don't matter.
  int refreshes = f.refreshes;
  ASSERT_TRUE(bakeTweenSpan(f.tweens, span));
  EXPECT_TRUE(f.doc().tweens.empty());
  EXPECT_EQ(f.refreshes, refreshes + 1);
  // Baking removed the span, so its id is now unknown.
  EXPECT_FALSE(bakeTweenSpan(f.tweens, span));
}
