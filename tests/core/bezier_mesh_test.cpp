// The Bezier mesh: curves and their splitting, construction and checks, the Coons-patch
// warp, and inserting and removing grid lines.

#include "editor/core/warp/bezier_mesh.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "editor/core/warp/deformer_json.h"
#include "editor/core/warp/triangle_warp.h"

using namespace dad;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance absorbs rounding from repeated interpolation, which an exact comparison of points
// would report as a difference.
void expectNear(const Point& a, const Point& b, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

// Leaves xs and ys out, because inserting a line fills in positions that the starting mesh may not
// have. The sizes are asserted first, since the loops index both meshes by the lengths of the
// first.
void expectSameCurves(const BezierMesh& a, const BezierMesh& b) {
  ASSERT_EQ(a.cols, b.cols);
  ASSERT_EQ(a.rows, b.rows);
  ASSERT_EQ(a.anchors.size(), b.anchors.size());
  ASSERT_EQ(a.hEdges.size(), b.hEdges.size());
  ASSERT_EQ(a.vEdges.size(), b.vEdges.size());
  for (std::size_t k = 0; k < a.anchors.size(); ++k)
    expectNear(a.anchors[k], b.anchors[k], "anchor " + std::to_string(k));
  for (std::size_t k = 0; k < a.hEdges.size(); ++k) {
    expectNear(a.hEdges[k].h1, b.hEdges[k].h1, "hEdge h1 " + std::to_string(k));
    expectNear(a.hEdges[k].h2, b.hEdges[k].h2, "hEdge h2 " + std::to_string(k));
  }
  for (std::size_t k = 0; k < a.vEdges.size(); ++k) {
    expectNear(a.vEdges[k].h1, b.vEdges[k].h1, "vEdge h1 " + std::to_string(k));
    expectNear(a.vEdges[k].h2, b.vEdges[k].h2, "vEdge h2 " + std::to_string(k));
  }
}

// 2 x 2 cells over a 12 x 12 canvas, bent: one anchor moved and several handles pulled.
BezierMesh bentMesh() {
  // Anchors are stored row by row, three to a row, so index 4 is the centre. hEdges holds two per
  // anchor row and vEdges three per cell row: hEdges[3] leaves the centre to the right, vEdges[1]
  // enters it from above and vEdges[4] leaves it downwards. No xs or ys are stored.
  BezierMesh m = bezierMeshFromGrid({0, 6, 12}, {0, 6, 12});
  m.anchors[4] = {7, 5};
  m.hEdges[0] = {{2, -2}, {4, 2}};
  m.hEdges[3] = {{1, 7}, {5, 3}};
  m.vEdges[1] = {{8, 2}, {5, 3}};
  m.vEdges[4] = {{9, 7}, {5, 10}};
  return m;
}

// A 12 x 12 picture with an empty one-pixel margin, an outline of 1 around a fill of 2, and a
// diagonal of 3. Tests rely on 3 being the highest value.
Pixels figure() {
  Pixels p(12 * 12, 0);
  for (int y = 1; y < 11; ++y)
    for (int x = 1; x < 11; ++x) p[y * 12 + x] = (x == 1 || y == 1 || x == 10 || y == 10) ? 1 : 2;
  // Runs from (7,3) down to (3,7), off centre, so a picture flipped left to right or top to bottom
  // would not compare equal.
  for (int i = 0; i < 5; ++i) p[(3 + i) * 12 + 7 - i] = 3;
  return p;
}

Json pointJson(const Point& p) { return {{"x", p.x}, {"y", p.y}}; }

// Writes no xs or ys, so stored positions would be lost on the way through JSON. That suits
// bentMesh, which has none.
Json meshJson(const BezierMesh& m) {
  Json j = {{"cols", m.cols}, {"rows", m.rows}};
  j["anchors"] = Json::array();
  for (const Point& p : m.anchors) j["anchors"].push_back(pointJson(p));
  for (const char* key : {"hEdges", "vEdges"}) {
    j[key] = Json::array();
    for (const BezierEdge& e : key[0] == 'h' ? m.hEdges : m.vEdges)
      j[key].push_back({{"h1", pointJson(e.h1)}, {"h2", pointJson(e.h2)}});
  }
  return j;
}

}  // namespace

// ---- curves ---------------------------------------------------------------------

TEST(CubicBezier, PointAndSplit) {
  // At 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8: x is 12/8 + 4/8 = 2 and y is 12/8 + 12/8 =
  // 3.
  expectNear(cubicBezierPoint({0, 0}, {0, 4}, {4, 4}, {4, 0}, 0.5), {2, 3});
  expectNear(cubicBezierPoint({1, 2}, {0, 4}, {4, 4}, {4, 0}, 0), {1, 2});
  expectNear(cubicBezierPoint({1, 2}, {0, 4}, {4, 4}, {4, 0}, 1), {4, 0});

  // Repeated midpoints of 0, 1, 2, 3 give 0.5, 1.5, 2.5, then 1 and 2, then 1.5. The first value
  // of each round belongs to the left half, the last to the right half.
  const CubicSplit line = splitCubic({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0.5);
  expectNear(line.mid, {1.5, 0});
  expectNear(line.left.h1, {0.5, 0});
  expectNear(line.left.h2, {1, 0});
  expectNear(line.right.h1, {2, 0});
  expectNear(line.right.h2, {2.5, 0});
}

TEST(CubicBezier, SplitHalvesTraceTheOriginalCurve) {
  const Point p0{0, 0}, h1{-3, 7}, h2{9, 8}, p3{5, -2};
  // An off-centre split shows up t and 1 - t being exchanged, which 0.5 would hide. Each half has
  // its own parameter u: at 0.6 the left half is at 0.18 of the whole curve and the right half at
  // 0.72.
  const double t = 0.3;
  const CubicSplit s = splitCubic(p0, h1, h2, p3, t);
  for (double u : {0.0, 0.25, 0.6, 1.0}) {
    expectNear(cubicBezierPoint(p0, s.left.h1, s.left.h2, s.mid, u),
               cubicBezierPoint(p0, h1, h2, p3, t * u), "left");
    expectNear(cubicBezierPoint(s.mid, s.right.h1, s.right.h2, p3, u),
               cubicBezierPoint(p0, h1, h2, p3, t + (1 - t) * u), "right");
  }
}

// ---- construction and checks --------------------------------------------------------

TEST(BezierMeshRecord, StraightMeshHasHandlesOnTheChordThirds) {
  // Only xs is passed, so ys has to stay unset. A 2 x 2 mesh has 3 * 3 anchors, 2 * 3 horizontal
  // edges and 3 * 2 vertical ones.
  const BezierMesh m =
      createBezierMesh(2, 2, gridPoints({0, 3, 6}, {0, 3, 6}), std::vector<double>{0, 3, 6});
  EXPECT_EQ(m.anchors.size(), 9u);
  ASSERT_EQ(m.hEdges.size(), 6u);
  ASSERT_EQ(m.vEdges.size(), 6u);
  expectNear(m.hEdges[5].h1, {4, 6});  // anchor (1,2) to (2,2)
  expectNear(m.hEdges[5].h2, {5, 6});
  expectNear(m.vEdges[4].h1, {3, 4});  // anchor (1,1) to (1,2)
  expectNear(m.vEdges[4].h2, {3, 5});
  EXPECT_TRUE(m.xs);
  EXPECT_FALSE(m.ys);
  EXPECT_EQ(validateBezierMesh(m), std::nullopt);

  // Three x values and two y values make 2 x 1 cells. The grid values become anchors only; they
  // are not kept as stored positions.
  const BezierMesh g = bezierMeshFromGrid({0, 4, 8}, {0, 6});
  EXPECT_EQ(g.cols, 2);
  EXPECT_EQ(g.rows, 1);
  EXPECT_FALSE(g.xs);
  EXPECT_EQ(g, createBezierMesh(2, 1, gridPoints({0, 4, 8}, {0, 6})));

  // Eight anchors are one short. Creation does not fail but leaves the edges empty, and validation
  // is what reports the count.
  const BezierMesh missing = createBezierMesh(2, 2, std::vector<Point>(8));
  EXPECT_TRUE(missing.hEdges.empty());
  EXPECT_EQ(validateBezierMesh(missing), "bezier mesh needs 9 anchors");
}

TEST(BezierMeshRecord, TypedChecksInOrder) {
  BezierMesh cols0 = bentMesh();
  // With no columns the anchor count is wrong as well, so this case also pins that the size is
  // checked before the counts.
  cols0.cols = 0;
  BezierMesh hShort = bentMesh();
  hShort.hEdges.pop_back();
  BezierMesh vShort = bentMesh();
  vShort.vEdges.pop_back();
  BezierMesh badAnchor = bentMesh();
  badAnchor.anchors[2].y = kNaN;
  BezierMesh badH = bentMesh();
  badH.hEdges[1].h2.x = kNaN;
  BezierMesh badV = bentMesh();
  badV.vEdges[5].h1.y = std::numeric_limits<double>::infinity();
  BezierMesh xsShort = bentMesh();
  xsShort.xs = std::vector<double>{0, 12};
  BezierMesh ysFlat = bentMesh();
  // The last step is 0.5, less than the required 1 px.
  ysFlat.ys = std::vector<double>{0, 6, 6.5};
  const std::pair<BezierMesh, const char*> cases[] = {
      {cols0, "invalid bezier mesh size: 0x2"}, {hShort, "bezier mesh needs 6 hEdges"},
      {vShort, "bezier mesh needs 6 vEdges"},   {badAnchor, "invalid anchor"},
      {badH, "invalid horizontal edge handle"}, {badV, "invalid vertical edge handle"},
      {xsShort, "xs needs 3 values"},           {ysFlat, "ys must ascend by at least 1px"},
  };
  for (const auto& [mesh, want] : cases) EXPECT_EQ(validateBezierMesh(mesh), want) << want;
}

TEST(BezierMeshRecord, JsonChecksInOrder) {
  const Json good = meshJson(bentMesh());
  // Changes a fresh copy for each case, so one fault does not carry over into the next.
  const auto with = [&](auto change) {
    Json j = good;
    change(j);
    return j;
  };
  // Some faults look right at first sight. The string "2" prints like a valid size but is not a
  // number, and "123456789" has the length of nine anchors but is not an array. An extra edge is
  // refused just as a missing one is. A null document reports both sizes as undefined.
  const std::pair<Json, const char*> cases[] = {
      {nullptr, "invalid bezier mesh size: undefinedxundefined"},
      {with([](Json& j) { j["cols"] = 0; }), "invalid bezier mesh size: 0x2"},
      {with([](Json& j) { j.erase("rows"); }), "invalid bezier mesh size: 2xundefined"},
      {with([](Json& j) { j["cols"] = "2"; }), "invalid bezier mesh size: 2x2"},
      {with([](Json& j) { j["anchors"].erase(8); }), "bezier mesh needs 9 anchors"},
      {with([](Json& j) { j["anchors"] = "123456789"; }), "bezier mesh needs 9 anchors"},
      {with([](Json& j) { j["hEdges"].erase(0); }), "bezier mesh needs 6 hEdges"},
      {with([](Json& j) { j["vEdges"].push_back(nullptr); }), "bezier mesh needs 6 vEdges"},
      {with([](Json& j) {
         j["anchors"][3] = {{"x", "a"}, {"y", 1}};
       }),
       "invalid anchor"},
      {with([](Json& j) { j["hEdges"][2].erase("h2"); }), "invalid horizontal edge handle"},
      {with([](Json& j) { j["vEdges"][0] = nullptr; }), "invalid vertical edge handle"},
      {with([](Json& j) {
         j["xs"] = {0, 12};
       }),
       "xs needs 3 values"},
      {with([](Json& j) {
         j["ys"] = {0, 6, 6.5};
       }),
       "ys must ascend by at least 1px"},
      {with([](Json& j) { j["ys"] = nullptr; }), nullptr},
  };
  // A null expectation marks a document that must pass: ys set to null counts as no stored
  // positions.
  for (const auto& [j, want] : cases) {
    const auto got = validateBezierMesh(&j);
    if (want) {
      EXPECT_EQ(got, want) << j.dump();
    } else {
      EXPECT_EQ(got, std::nullopt) << j.dump();
    }
  }
  // The document has neither xs nor ys, so the parsed mesh can equal bentMesh exactly, unset
  // positions included.
  const auto parsed = parseBezierMesh(&good);
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
  EXPECT_EQ(*parsed, bentMesh());
}

// ---- the warp -------------------------------------------------------------------------

TEST(BezierMeshWarp, StraightMeshOverItsGridCopiesExactly) {
  const Pixels src = figure();
  const Jitter wobble{1, 5, "all", std::nullopt};
  // Where the mesh lies on its source grid, neither the subdivision nor the jitter passed along
  // may change a single pixel.
  for (double subdiv : {1.0, 3.0, 8.0, 20.0}) {
    EXPECT_EQ(bezierMeshWarp(viewOf(src, 12, 12), bezierMeshFromGrid({0, 6, 12}, {0, 4, 8, 12}),
                             subdiv, wobble),
              src);
    // With stored positions that cover only part of the canvas, too.
    const BezierMesh part = createBezierMesh(1, 1, gridPoints({2, 9}, {3, 10}),
                                             std::vector<double>{2, 9}, std::vector<double>{3, 10});
    // The mesh spans x from 2 to 9 and y from 3 to 10, yet the whole picture is compared, so
    // pixels outside it have to be kept.
    EXPECT_EQ(bezierMeshWarp(viewOf(src, 12, 12), part, subdiv), src);
  }
}

TEST(BezierMeshWarp, WholeMeshMovedShiftsWithoutSmoothing) {
  const Pixels src = figure();
  BezierMesh m = bezierMeshFromGrid({0, 6, 12}, {0, 6, 12});
  // Anchors and handles move by the same 3; moving the anchors alone would bend the curves. With
  // no stored positions the source lines stay evenly spread over the canvas at 0, 6 and 12, so the
  // move is a pure shift.
  for (Point& p : m.anchors) p.x += 3;
  for (auto* edges : {&m.hEdges, &m.vEdges})
    for (BezierEdge& e : *edges) {
      e.h1.x += 3;
      e.h2.x += 3;
    }
  Pixels want(src.size(), 0);
  // Columns 0 to 2 stay 0 because nothing moves into them, and the last three source columns leave
  // the canvas.
  for (int y = 0; y < 12; ++y)
    for (int x = 3; x < 12; ++x) want[y * 12 + x] = src[y * 12 + x - 3];
  EXPECT_EQ(bezierMeshWarp(viewOf(src, 12, 12), m), want);
}

TEST(BezierMeshWarp, StretchedPatchDoublesColumns) {
  Pixels src(8 * 4);
  // The left half holds 1, 2, 3, 4 by column and the right half only 5, so a 5 in the result would
  // mean that pixels were read from outside the source range.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) src[y * 8 + x] = static_cast<std::uint8_t>(x < 4 ? x + 1 : 5);
  // The stored xs say that the patch takes its picture from columns 0 to 4, while its anchors span
  // 0 to 8, which makes each source column two pixels wide.
  const BezierMesh m =
      createBezierMesh(1, 1, gridPoints({0, 8}, {0, 4}), std::vector<double>{0, 4});
  const Pixels out = bezierMeshWarp(viewOf(src, 8, 4), m);
  // Integer division pairs the columns: x = 0 and 1 give 1, x = 6 and 7 give 4.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out[y * 8 + x], x / 2 + 1) << x << "," << y;
}

TEST(BezierMeshWarp, SubdivIsFlooredAndBounded) {
  // A missing or NaN value falls back to 8. Others are rounded down and held between 1 and
  // kMaxSubdiv, so 2.7 gives 2 and -5 gives 1.
  const std::pair<std::optional<double>, int> cases[] = {
      {std::nullopt, 8}, {kNaN, 8}, {2.7, 2}, {0, 1}, {-5, 1}, {1e9, kMaxSubdiv}, {64.9, 64}};
  for (auto [given, want] : cases) EXPECT_EQ(effectiveSubdiv(given), want);

  const Pixels src = figure();
  const BezierMesh m = bentMesh();
  const auto warp = [&](std::optional<double> s) {
    return bezierMeshWarp(viewOf(src, 12, 12), m, s);
  };
  // Without this difference the equalities below would hold even if the subdivision were ignored.
  EXPECT_NE(warp(1), warp(8));  // subdiv matters for this mesh
  EXPECT_EQ(warp(2.7), warp(2));
  EXPECT_EQ(warp(0), warp(1));
  EXPECT_EQ(warp(std::nullopt), warp(8));
  // The source goes no higher than 3, so a larger value would be one that the picture does not
  // contain.
  for (auto v : warp(8)) EXPECT_TRUE(v <= 3);
}

TEST(BezierMeshWarp, MalformedMeshLeavesTheSource) {
  const Pixels src = figure();
  BezierMesh m = bentMesh();
  // The warp has no error to return, so both a handle that is not finite and an anchor list too
  // short to index must give back the source unchanged.
  m.vEdges[2].h2.x = kNaN;
  EXPECT_EQ(bezierMeshWarp(viewOf(src, 12, 12), m), src);
  m = bentMesh();
  m.anchors.pop_back();
  EXPECT_EQ(bezierMeshWarp(viewOf(src, 12, 12), m), src);
}

// ---- editing the grid -----------------------------------------------------------------

TEST(BezierMeshLines, SplitOfAStraightMeshIsStraight) {
  const BezierMesh m = bezierMeshFromGrid({0, 6, 12}, {0, 6, 12});
  for (GridAxis axis : {GridAxis::X, GridAxis::Y}) {
    // Splitting cell 1 at 0.25 puts the new line at 6 + 0.25 * 6 = 7.5. It crosses three grid
    // lines, giving three mids, and two edges join neighbouring mids.
    const auto s = splitBezierMeshLine(m, axis, 1, 0.25);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->mids.size(), 3u);
    ASSERT_EQ(s->edges.size(), 2u);
    for (std::size_t k = 0; k < 3; ++k) {
      const double along = 6 + 0.25 * 6, across = 6.0 * static_cast<double>(k);
      expectNear(s->mids[k], axis == GridAxis::X ? Point{along, across} : Point{across, along});
    }
    for (std::size_t k = 0; k < 2; ++k) {
      const Point a = s->mids[k], b = s->mids[k + 1];
      // Handles on the thirds of the chord keep a new edge straight and evenly paced.
      expectNear(s->edges[k].h1, {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
      expectNear(s->edges[k].h2, {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3});
    }
  }
  // Two cells per axis make 0 and 1 the valid indexes, so the count itself and -1 are both
  // refused.
  EXPECT_FALSE(splitBezierMeshLine(m, GridAxis::X, 2, 0.5));
  EXPECT_FALSE(splitBezierMeshLine(m, GridAxis::Y, -1, 0.5));
}

TEST(BezierMeshLines, NewEdgeBendsWithTheSplitCurves) {
  // Top edge bulges up, bottom edge straight: the new vertical edge takes two thirds of
  // the top mid's offset into its first handle and one third into its second.
  BezierMesh m = bezierMeshFromGrid({0, 6}, {0, 6});
  m.hEdges[0] = {{2, -3}, {4, -3}};
  for (GridAxis axis : {GridAxis::X, GridAxis::Y}) {
    BezierMesh turned = m;
    if (axis == GridAxis::Y) {  // the same mesh mirrored over the diagonal
      for (Point& p : turned.anchors) std::swap(p.x, p.y);
      // Swapping coordinates alone leaves the anchors in column order. In a 2 x 2 anchor grid only
      // indexes 1 and 2 trade places to restore row order, while the top edge becomes the left one
      // and the bottom edge the right one at the same indexes.
      std::swap(turned.anchors[1], turned.anchors[2]);
      std::swap(turned.hEdges, turned.vEdges);
      for (auto* edges : {&turned.hEdges, &turned.vEdges})
        for (BezierEdge& e : *edges) {
          std::swap(e.h1.x, e.h1.y);
          std::swap(e.h2.x, e.h2.y);
        }
    }
    ASSERT_EQ(validateBezierMesh(turned), std::nullopt);
    const auto s = splitBezierMeshLine(turned, axis, 0, 0.5);
    ASSERT_TRUE(s);
    const auto flip = [&](Point p) { return axis == GridAxis::X ? p : Point{p.y, p.x}; };
    // Both top handles lie at -3 and together weigh 6/8, so the mid is at -2.25.
    expectNear(s->mids[0], flip({3, -2.25}));
    expectNear(s->mids[1], flip({3, 6}));
    // The straight edge would have its handles at 2 and 4. Adding two thirds and one third of
    // -2.25 gives 2 - 1.5 = 0.5 and 4 - 0.75 = 3.25.
    expectNear(s->edges[0].h1, flip({3, 0.5}));
    expectNear(s->edges[0].h2, flip({3, 3.25}));
  }
}

TEST(BezierMeshLines, InsertSplitsTheCrossedCurvesInPlace) {
  const BezierMesh m = bentMesh();
  // The mesh stores no xs, so they are first derived from the 12 px canvas as 0, 6, 12, and the
  // new line at half of cell 0 adds 3. The other axis is not split and stays unset.
  const auto x = insertBezierMeshLine(m, 12, 12, GridAxis::X, 0, 0.5);
  ASSERT_TRUE(x);
  EXPECT_EQ(validateBezierMesh(*x), std::nullopt);
  EXPECT_EQ(x->cols, 3);
  EXPECT_EQ(x->xs, (std::vector<double>{0, 3, 6, 12}));
  EXPECT_FALSE(x->ys);
  // Anchor row 1 is (0,1), the new mid, (1,1), (2,1); the mid lies on hEdge (0,1).
  const BezierEdge& e = m.hEdges[2];
  expectNear(x->anchors[5], cubicBezierPoint(m.anchors[3], e.h1, e.h2, m.anchors[4], 0.5));
  // Rows now hold four anchors, so row 1 starts at index 4 and the old centre moves from 4 to 6.
  expectNear(x->anchors[6], m.anchors[4]);

  const auto y = insertBezierMeshLine(m, 12, 12, GridAxis::Y, 1, 0.5);
  ASSERT_TRUE(y);
  EXPECT_EQ(validateBezierMesh(*y), std::nullopt);
  EXPECT_EQ(y->rows, 3);
  EXPECT_EQ(y->ys, (std::vector<double>{0, 6, 9, 12}));
  // The new anchor row follows anchor row 1; its middle anchor lies on vEdge (1,1).
  const BezierEdge& v = m.vEdges[4];
  // Rows still hold three anchors. The new row takes indexes 6 to 8, which pushes the old anchor 7
  // to 10.
  expectNear(y->anchors[7], cubicBezierPoint(m.anchors[4], v.h1, v.h2, m.anchors[7], 0.5));
  expectNear(y->anchors[10], m.anchors[7]);
}

TEST(BezierMeshLines, InsertThenRemoveGivesBackTheCurves) {
  const BezierMesh m = bentMesh();
  for (GridAxis axis : {GridAxis::X, GridAxis::Y}) {
    for (int cell : {0, 1}) {
      // At 0.3 the two halves differ in length, so a join that took them as equal would not
      // restore the handles.
      for (double fraction : {0.5, 0.3}) {
        const auto inserted = insertBezierMeshLine(m, 12, 12, axis, cell, fraction);
        ASSERT_TRUE(inserted);
        // A line inserted into a cell becomes the line after that cell's first one, hence cell +
        // 1.
        const auto removed = removeBezierMeshLine(*inserted, 12, 12, axis, cell + 1);
        ASSERT_TRUE(removed);
        expectSameCurves(*removed, m);
        const auto& pos = axis == GridAxis::X ? removed->xs : removed->ys;
        EXPECT_EQ(pos, (std::vector<double>{0, 6, 12}));
      }
    }
  }
}

TEST(BezierMeshLines, InsertIntoAStraightMeshStillCopies) {
  const Pixels src = figure();
  BezierMesh m = bezierMeshFromGrid({0, 6, 12}, {0, 5, 12});
  // The rows are uneven, so ys must be stored. Otherwise the middle line would be taken to come
  // from y = 6 while its anchors lie at 5, and the picture would be warped.
  m.ys = std::vector<double>{0, 5, 12};
  for (GridAxis axis : {GridAxis::X, GridAxis::Y}) {
    const auto inserted = insertBezierMeshLine(m, 12, 12, axis, 1, 0.3);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(bezierMeshWarp(viewOf(src, 12, 12), *inserted), src);
  }
}

TEST(BezierMeshLines, RefusesLinesTooCloseOrOutOfRange) {
  const BezierMesh m = bezierMeshFromGrid({0, 4, 8}, {0, 8});
  // Each cell is 4 px wide, so 0.225 * 4 = 0.9 is refused and 0.25 * 4 = 1 is just enough. The
  // distance counts to both neighbours: 4 + 0.8 * 4 = 7.2 is too near 8.
  EXPECT_FALSE(insertBezierMeshLine(m, 8, 8, GridAxis::X, 0, 0.225));  // 0.9 px from 0
  EXPECT_FALSE(insertBezierMeshLine(m, 8, 8, GridAxis::X, 1, 0.8));    // 0.8 px from 8
  EXPECT_TRUE(insertBezierMeshLine(m, 8, 8, GridAxis::X, 0, 0.25));    // exactly 1 px
  EXPECT_FALSE(insertBezierMeshLine(m, 8, 8, GridAxis::X, 2, 0.5));
  EXPECT_FALSE(insertBezierMeshLine(m, 8, 8, GridAxis::Y, 0, kNaN));
  EXPECT_FALSE(insertBezierMeshLine(m, 8, 8, GridAxis::Y, 0, 0.05));  // rows span only 8 px

  EXPECT_FALSE(removeBezierMeshLine(m, 8, 8, GridAxis::X, 0));
  EXPECT_FALSE(removeBezierMeshLine(m, 8, 8, GridAxis::X, 2));
  EXPECT_FALSE(removeBezierMeshLine(m, 8, 8, GridAxis::X, 3));
  EXPECT_FALSE(removeBezierMeshLine(m, 8, 8, GridAxis::Y, 1));  // only one cell row
  EXPECT_FALSE(removeBezierMeshLine(m, 0, 0, GridAxis::X, 1));  // no canvas, no positions
  const auto removed = removeBezierMeshLine(m, 8, 8, GridAxis::X, 1);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->cols, 1);
  EXPECT_EQ(removed->xs, (std::vector<double>{0, 8}));

  BezierMesh broken = m;
  // An edge list of the wrong length is refused by both operations, which would otherwise index
  // past its end.
  broken.hEdges.clear();
  EXPECT_FALSE(insertBezierMeshLine(broken, 8, 8, GridAxis::X, 0, 0.5));
  EXPECT_FALSE(removeBezierMeshLine(broken, 8, 8, GridAxis::X, 1));
}
