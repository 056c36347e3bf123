// Deformer parameters: rounding of shifts, the source grid helpers, the homography,
// rest poses, blending, and the checks on typed and JSON parameters.

#include "editor/core/warp/deformer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "editor/core/warp/bezier_mesh.h"
#include "editor/core/warp/deformer_json.h"
#include "editor/core/warp/homography.h"
#include "editor/core/warp/mesh_grid.h"

namespace deformer_test {

using namespace dad;

namespace {

// NaN compares unequal to everything, itself included, so both constants serve purely as inputs
// here. The tests look at the refusal or message they cause and never at a NaN result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Points run row by row and a valid mesh needs (cols + 1) * (rows + 1) of them, so 2 x 1 cells
// take 6. Nothing is checked here, which lets the tests build mismatched records on purpose. xs
// and ys stay unset.
DeformerParams meshParams(int cols, int rows, std::vector<Point> points) {
  DeformerParams p;
  p.kind = "mesh";
  p.cols = cols;
  p.rows = rows;
  p.points = std::move(points);
  return p;
}

DeformerParams rotateParams(double degrees) {
  DeformerParams p;
  p.kind = "rotate";
  p.degrees = degrees;
  return p;
}

// A pin is written source first, target second: {{1, 2}, {5, 6}} is held at (1, 2) and dragged to
// (5, 6).
DeformerParams puppetParams(std::vector<PuppetPin> pins) {
  DeformerParams p;
  p.kind = "puppet";
  p.pins = std::move(pins);
  return p;
}

// Corners go round the outline from the top left, not row by row as mesh points do. Leaving src
// out is a state of its own: the rest pose then falls back to the canvas corners, and a blend with
// a record that has srcCorners is refused.
DeformerParams freeParams(std::vector<Point> corners,
                          std::optional<std::vector<Point>> src = std::nullopt) {
  DeformerParams p;
  p.kind = "freeTransform";
  p.corners = std::move(corners);
  p.srcCorners = std::move(src);
  return p;
}

// The seed is a double so that a fractional one such as 1.5 can reach the validator. The grain
// keeps its default, and tests that need one set it afterwards.
Jitter jitter(double strength, double seed, std::string target = "all") {
  Jitter j;
  j.strength = strength;
  j.seed = seed;
  j.target = std::move(target);
  return j;
}

void expectNear(const std::vector<Point>& a, const std::vector<Point>& b) {
  // ASSERT leaves this helper but not the calling test. It has to come before the loop, which
  // indexes b by the size of a and would read past the end of a shorter b.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(a[k].x, b[k].x, 1e-9) << "point " << k;
    EXPECT_NEAR(a[k].y, b[k].y, 1e-9) << "point " << k;
  }
}

}  // namespace

// ---- rounding of shifts ---------------------------------------------------------

TEST(RoundHalfDown, TiesAndNearTiesGoDown) {
  // Ties go towards minus infinity, not towards zero: -0.5 gives -1 and -2.5 gives -3. Every row
  // agrees with ceil(v - 0.5 - 1e-9). For 0.5 + 5e-10 that is the ceiling of a tiny negative
  // number, 0, while 0.5 + 2e-9 leaves a tiny positive one and gives 1.
  const std::pair<double, double> cases[] = {
      {2.5, 2},        {2.6, 3}, {-0.5, -1},       {0.5, 0},
      {-2.5, -3},      {1.4, 1}, {0.5 + 5e-10, 0},  // within 1e-9 above a tie still goes down
      {0.5 + 2e-9, 1}, {-3, -3}, {7, 7},
  };
  for (auto [v, want] : cases) EXPECT_EQ(roundHalfDown(v), want) << v;
}

// ---- grid helpers -----------------------------------------------------------------

TEST(MeshGrid, EvenSplitsAndGridPointsRunRowByRow) {
  // n cells have n + 1 lines with both ends included, so 10 / 4 steps by 2.5 and yields five
  // positions. A count of zero or below yields an empty list instead of a division by zero.
  EXPECT_EQ(evenSplits(10, 4), (std::vector<double>{0, 2.5, 5, 7.5, 10}));
  EXPECT_TRUE(evenSplits(10, 0).empty());
  EXPECT_TRUE(evenSplits(10, -3).empty());
  // x runs fastest. Code that indexes points relies on this: column c of row r sits at r * (cols +
  // 1) + c.
  EXPECT_EQ(gridPoints({0, 1, 2}, {5, 6}),
            (std::vector<Point>{{0, 5}, {1, 5}, {2, 5}, {0, 6}, {1, 6}, {2, 6}}));
  // The third corner is (8, 4) and the fourth (0, 4). A row by row grid would have these two the
  // other way round, so the two lists cannot be swapped for one another.
  EXPECT_EQ(canvasCorners(8, 4), (std::vector<Point>{{0, 0}, {8, 0}, {8, 4}, {0, 4}}));
}

TEST(MeshGrid, CreateMeshGridCopiesSourceAndRefusesBadSizes) {
  const auto grid = createMeshGrid(8, 4, 2, 1);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->src, (std::vector<Point>{{0, 0}, {4, 0}, {8, 0}, {0, 4}, {4, 4}, {8, 4}}));
  // A new grid starts undeformed, with the targets equal to the source points.
  EXPECT_EQ(grid->dst, grid->src);
  EXPECT_FALSE(createMeshGrid(8, 4, 0, 1));
  EXPECT_FALSE(createMeshGrid(8, 4, 1, -1));
  // This size would need about 2^60 points, far past a 32-bit count, so it has to be refused
  // before anything is multiplied in int or allocated.
  EXPECT_FALSE(createMeshGrid(8, 4, 1 << 30, 1 << 30));
}

TEST(MeshGrid, InsertColumnPlacesTargetsOnTheBentSegment) {
  // 2 x 1 cells; the targets of the middle column were dragged.
  const std::vector<double> xs{0, 10, 20}, ys{0, 10};
  const std::vector<Point> pts{{0, 0}, {14, 2}, {20, 0}, {0, 10}, {12, 12}, {20, 10}};
  // 15 is a position on the source axis. It lies at (15 - 10) / (20 - 10) = 0.5 of its cell, and
  // that fraction is then applied to the dragged targets. The new points therefore land on the
  // existing bent segments and the shape of the mesh does not change.
  const auto edit = insertMeshLine(xs, ys, pts, GridAxis::X, 15);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->xs, (std::vector<double>{0, 10, 15, 20}));
  EXPECT_EQ(edit->ys, ys);
  // Halfway from (14,2) to (20,0), and from (12,12) to (20,10).
  expectNear(edit->dst, {{0, 0}, {14, 2}, {17, 1}, {20, 0}, {0, 10}, {12, 12}, {16, 11}, {20, 10}});
}

TEST(MeshGrid, InsertRowAddsAFullRowAfterTheCell) {
  const std::vector<double> xs{0, 10}, ys{0, 4, 12};
  const std::vector<Point> pts{{0, 0}, {10, 0}, {0, 4}, {10, 6}, {0, 12}, {10, 12}};
  const auto edit = insertMeshLine(xs, ys, pts, GridAxis::Y, 6);  // a quarter of cell 1
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->ys, (std::vector<double>{0, 4, 6, 12}));
  // The fraction is (6 - 4) / (12 - 4) = 0.25. On the left 4 + 0.25 * 8 = 6, and on the right 6 +
  // 0.25 * 6 = 7.5. The two new points go in together as the third row.
  expectNear(edit->dst, {{0, 0}, {10, 0}, {0, 4}, {10, 6}, {0, 6}, {10, 7.5}, {0, 12}, {10, 12}});
}

TEST(MeshGrid, InsertRefusesPositionsNearLinesOrOutside) {
  const std::vector<double> xs{0, 10, 20}, ys{0, 10};
  const auto pts = gridPoints(xs, ys);
  // 0.9 and 9.1 are each 0.9 px from a line and 19.5 is half a pixel from the last one. NaN makes
  // every ordered comparison false, so a test written as "too near, refuse" would let it through;
  // the accepting condition has to be the one that is stated.
  for (double p : {0.0, 0.9, 9.1, 10.0, 19.5, 20.0, -5.0, 25.0, kNaN, kInf})
    EXPECT_FALSE(insertMeshLine(xs, ys, pts, GridAxis::X, p)) << p;
  EXPECT_TRUE(insertMeshLine(xs, ys, pts, GridAxis::X, 1.0));  // exactly 1 px is allowed
  // Points that do not fit the positions.
  EXPECT_FALSE(insertMeshLine(xs, ys, std::vector<Point>(5), GridAxis::X, 5));
  // The two points do fit one column by two rows, but a single x position encloses no cell, so the
  // grid is refused even though the new line would go along the other axis.
  EXPECT_FALSE(insertMeshLine({0}, ys, {{0, 0}, {0, 10}}, GridAxis::Y, 5));
}

TEST(MeshGrid, RemoveUndoesInsertAndKeepsOuterLines) {
  const std::vector<double> xs{0, 10, 20}, ys{0, 5, 10};
  std::vector<Point> pts = gridPoints(xs, ys);
  // Index 4 is the centre of the 3 x 3 points, moved from (10, 5) to (11, 7), so the round trip
  // runs on a mesh that is really bent.
  pts[4] = {11, 7};
  for (GridAxis axis : {GridAxis::X, GridAxis::Y}) {
    // 3 falls in the first cell of both axes, 0..10 and 0..5, and clears the 1 px margin. The new
    // line therefore has index 1 either way, which is the index removed below.
    const auto inserted = insertMeshLine(xs, ys, pts, axis, 3);
    ASSERT_TRUE(inserted);
    const auto removed = removeMeshLine(inserted->xs, inserted->ys, inserted->dst, axis, 1);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->xs, xs);
    EXPECT_EQ(removed->ys, ys);
    // Exact equality is right here: removal drops the inserted points and must leave the others
    // untouched, with no recomputed values that could carry rounding.
    EXPECT_EQ(removed->dst, pts);
  }
  // 0 and 2 are the outer lines, which hold the mesh to its extent; 3 and -1 are outside the list.
  for (int index : {0, 2, 3, -1}) EXPECT_FALSE(removeMeshLine(xs, ys, pts, GridAxis::X, index));
  EXPECT_FALSE(removeMeshLine(xs, ys, std::vector<Point>(8), GridAxis::X, 1));
}

// ---- homography -------------------------------------------------------------------

namespace {

// Reads h as the first eight entries of a 3 x 3 matrix, row by row, with the ninth fixed at 1.
// Dividing by w gives the perspective; with h[6] and h[7] at zero w is 1 and the map is affine. A
// point where w is 0 is not handled, so callers pass points inside the mapped square.
Point applyHomography(const Homography& h, const Point& p) {
  const double w = h[6] * p.x + h[7] * p.y + 1;
  return {(h[0] * p.x + h[1] * p.y + h[2]) / w, (h[3] * p.x + h[4] * p.y + h[5]) / w};
}

}  // namespace

TEST(Homography, CarriesEachCornerOntoItsTarget) {
  const std::vector<Point> from{{0, 0}, {16, 0}, {16, 16}, {0, 16}};
  const std::vector<Point> to{{2, 1}, {13, 3}, {15, 14}, {-1, 12}};
  // Four point pairs give eight equations for the eight unknowns, so the fit is exact up to
  // rounding and each corner can be checked against its own target.
  const auto h = solveHomography(from, to);
  ASSERT_TRUE(h);
  for (std::size_t k = 0; k < 4; ++k) {
    const Point p = applyHomography(*h, from[k]);
    EXPECT_NEAR(p.x, to[k].x, 1e-9);
    EXPECT_NEAR(p.y, to[k].y, 1e-9);
  }
  EXPECT_FALSE(isAxisAligned(*h));
}

TEST(Homography, ScalingIsAxisAligned) {
  const auto h = solveHomography(std::vector<Point>{{0, 0}, {8, 0}, {8, 4}, {0, 4}},
                                 std::vector<Point>{{1, 2}, {17, 2}, {17, 14}, {1, 14}});
  ASSERT_TRUE(h);
  // x goes from 0..8 to 1..17, a scale of 16 / 8 = 2 with offset 1. y goes from 0..4 to 2..14, a
  // scale of 12 / 4 = 3 with offset 2.
  EXPECT_NEAR((*h)[0], 2, 1e-12);
  EXPECT_NEAR((*h)[4], 3, 1e-12);
  EXPECT_NEAR((*h)[2], 1, 1e-12);
  EXPECT_NEAR((*h)[5], 2, 1e-12);
  EXPECT_TRUE(isAxisAligned(*h));
}

TEST(Homography, SingularOrMalformedGivesNothing) {
  const std::vector<Point> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  // All four source points lie on one diagonal, so the equations depend on each other and have no
  // single solution.
  EXPECT_FALSE(solveHomography(std::vector<Point>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, square));
  EXPECT_FALSE(solveHomography(std::vector<Point>(3), square));
  EXPECT_FALSE(solveHomography(square, std::vector<Point>(5)));
  EXPECT_FALSE(solveHomography(std::vector<Point>{{0, 0}, {kNaN, 0}, {4, 4}, {0, 4}}, square));
  // These inputs are finite, but the equations multiply source by target coordinates, and 1e300 *
  // 1e300 is beyond the range of a double. Checking the inputs alone would miss this case.
  EXPECT_FALSE(solveHomography(std::vector<Point>{{0, 0}, {1e300, 0}, {1e300, 1e300}, {0, 1e300}},
                               std::vector<Point>{{0, 0}, {-1e300, 0}, {1e300, -1e300}, {0, 1}}));
}

// ---- rest poses, jitter and blending ------------------------------------------------

TEST(IdentityDeformerParams, GivesTheRestPoseOfEachKind) {
  DeformerParams mesh = meshParams(2, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
  // xs is given and ys is not, so the rest points take x from 2, 4, 7 and y from the even split of
  // the height 6 into one row, 0 and 6. Even splits of the width would have given 0, 4, 8. The
  // jitter is dropped, since a rest pose must not move anything.
  mesh.xs = std::vector<double>{2, 4, 7};
  mesh.jitter = jitter(0.5, 1);
  const DeformerParams restMesh = identityDeformerParams(mesh, 8, 6);
  EXPECT_EQ(restMesh.points, (std::vector<Point>{{2, 0}, {4, 0}, {7, 0}, {2, 6}, {4, 6}, {7, 6}}));
  EXPECT_EQ(restMesh.xs, mesh.xs);
  EXPECT_FALSE(restMesh.jitter);

  EXPECT_EQ(identityDeformerParams(rotateParams(33), 8, 8).degrees, 0);

  // A pin at rest has its target on its source. The second pin shows that the target is the side
  // that gives way.
  const DeformerParams restPuppet =
      identityDeformerParams(puppetParams({{{1, 2}, {5, 6}}, {{3, 4}, {0, 0}}}), 8, 8);
  EXPECT_EQ(restPuppet.pins, (std::vector<PuppetPin>{{{1, 2}, {1, 2}}, {{3, 4}, {3, 4}}}));

  const std::vector<Point> src{{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  const std::vector<Point> moved{{0, 0}, {9, 0}, {9, 9}, {0, 9}};
  // srcCorners describe where the content started, so they win over the canvas when present.
  // Without them the whole 8 x 6 canvas is the start.
  EXPECT_EQ(identityDeformerParams(freeParams(moved, src), 8, 8).corners, src);
  EXPECT_EQ(identityDeformerParams(freeParams(moved), 8, 6).corners, canvasCorners(8, 6));
}

TEST(IdentityDeformerParams, BezierRestIsTheStraightSourceGrid) {
  BezierMesh bent = bezierMeshFromGrid({0, 4, 8}, {0, 8});
  // One anchor, one handle and the optional ys are changed. The first two must be undone by the
  // rest pose, while ys describes the source grid and has to survive, which is why it is copied
  // into the expected mesh below.
  bent.anchors[1] = {5, -2};
  bent.hEdges[0].h2 = {3, -6};
  bent.ys = std::vector<double>{0, 8};
  DeformerParams p;
  p.kind = "bezierMesh";
  p.mesh = bent;
  p.subdiv = 3;
  const DeformerParams rest = identityDeformerParams(p, 8, 8);
  BezierMesh want = bezierMeshFromGrid({0, 4, 8}, {0, 8});
  want.ys = bent.ys;
  EXPECT_EQ(rest.mesh, want);
  EXPECT_EQ(rest.subdiv, 3);
}

TEST(IdentityDeformerParams, MalformedListsComeBackUnchanged) {
  // One point cannot fit this size, and building the matching rest grid would take about 2^60
  // points. The list is handed back as it is, so a caller must not take the result as proof that
  // the parameters were valid.
  const DeformerParams bad = meshParams(1 << 30, 1 << 30, {{1, 1}});
  const DeformerParams rest = identityDeformerParams(bad, 8, 8);
  EXPECT_EQ(rest.points, bad.points);
}

TEST(WithJitter, SetsOrClearsTheJitter) {
  const DeformerParams p = rotateParams(10);
  EXPECT_EQ(withJitter(p, jitter(0.3, 4)).jitter, jitter(0.3, 4));
  // An empty optional means "no jitter" and clears an existing one; it does not mean "leave as
  // is".
  EXPECT_FALSE(withJitter(withJitter(p, jitter(0.3, 4)), std::nullopt).jitter);
  EXPECT_EQ(withJitter(p, std::nullopt), p);
}

TEST(InterpolateDeformerParams, BlendsNumbersWithoutClampingT) {
  EXPECT_EQ(interpolateDeformerParams(rotateParams(0), rotateParams(90), 0.5)->degrees, 45);
  // t = 2 extrapolates: 0 + 2 * 90 = 180. A caller that needs a result between the two poses has
  // to limit t itself.
  EXPECT_EQ(interpolateDeformerParams(rotateParams(0), rotateParams(90), 2)->degrees, 180);

  const auto pins = interpolateDeformerParams(puppetParams({{{0, 0}, {2, 4}}}),
                                              puppetParams({{{4, 8}, {6, 0}}}), 0.25);
  ASSERT_TRUE(pins);
  // Sources blend as well as targets: a quarter of the way from (0, 0) to (4, 8) is (1, 2), and
  // from (2, 4) to (6, 0) is (3, 3). These fractions are exact in binary, so plain equality works.
  EXPECT_EQ(pins->pins[0], (PuppetPin{{1, 2}, {3, 3}}));

  const std::vector<Point> c0{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const std::vector<Point> c1{{2, 2}, {6, 2}, {6, 6}, {2, 6}};
  const auto ft = interpolateDeformerParams(freeParams(c0, c0), freeParams(c1, c1), 0.5);
  ASSERT_TRUE(ft);
  EXPECT_EQ(ft->corners[2], (Point{5, 5}));
  EXPECT_EQ((*ft->srcCorners)[0], (Point{1, 1}));
}

TEST(InterpolateDeformerParams, MeshPositionsMustAgreeWithin1e9) {
  DeformerParams a = meshParams(1, 1, {{0, 0}, {8, 0}, {0, 8}, {8, 8}});
  DeformerParams b = a;
  b.points[3] = {10, 10};
  a.xs = std::vector<double>{0, 8};
  // 1e-10 is inside the tolerance, so the grids count as the same and xs is copied from a, not
  // averaged to 5e-11. The 1e-6 used further down is outside it.
  b.xs = std::vector<double>{1e-10, 8};
  const auto mid = interpolateDeformerParams(a, b, 0.5);
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->points[3], (Point{9, 9}));
  EXPECT_EQ(mid->xs, a.xs);  // taken from a
  b.xs = std::vector<double>{1e-6, 8};
  EXPECT_FALSE(interpolateDeformerParams(a, b, 0.5));
  // Although {0, 8} could be the default split of an 8 px canvas, a set list does not match an
  // unset one. The blend is given no canvas size, so it cannot work out what the default would be.
  b.xs.reset();
  EXPECT_FALSE(interpolateDeformerParams(a, b, 0.5));
}

TEST(InterpolateDeformerParams, DifferentKindsOrStructuresGiveNothing) {
  const DeformerParams mesh1 = meshParams(1, 1, std::vector<Point>(4));
  const DeformerParams puppet = puppetParams({{{0, 0}, {1, 1}}});
  const std::vector<Point> c(4);
  BezierMesh m22 = bezierMeshFromGrid({0, 4, 8}, {0, 4, 8});
  DeformerParams bz1, bz2;
  bz1.kind = bz2.kind = "bezierMesh";
  bz1.mesh = bezierMeshFromGrid({0, 8}, {0, 4, 8});
  bz2.mesh = m22;
  DeformerParams unknown;
  unknown.kind = "spin";
  // In order: different kinds, different mesh sizes, different pin counts, srcCorners on one side
  // only, different corner counts, and bezier grids of one against two columns. The last pair is
  // identical on both sides and still gives nothing, because "spin" has no known way to blend.
  const std::pair<DeformerParams, DeformerParams> cases[] = {
      {mesh1, puppet},
      {mesh1, meshParams(2, 1, std::vector<Point>(6))},
      {puppet, puppetParams({{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}})},
      {freeParams(c, c), freeParams(c)},
      {freeParams(c), freeParams(std::vector<Point>(3))},
      {bz1, bz2},
      {unknown, unknown},
  };
  for (const auto& [a, b] : cases) EXPECT_FALSE(interpolateDeformerParams(a, b, 0.5)) << a.kind;
}

TEST(InterpolateDeformerParams, BezierMeshBlendsAnchorsAndHandlesKeepingA) {
  DeformerParams a, b;
  a.kind = b.kind = "bezierMesh";
  a.mesh = bezierMeshFromGrid({0, 8}, {0, 8});
  b.mesh = a.mesh;
  b.mesh->anchors[3] = {12, 12};
  b.mesh->hEdges[1].h2 = {10, 20};
  a.subdiv = 4;
  b.subdiv = 16;
  const auto mid = interpolateDeformerParams(a, b, 0.5);
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->mesh->anchors[3], (Point{10, 10}));
  // The straight bottom edge has its handles at y = 8, so the blend gives (8 + 20) / 2 = 14. x is
  // left out because its start depends on where bezierMeshFromGrid puts handles along an edge.
  EXPECT_EQ(mid->mesh->hEdges[1].h2.y, 14);
  // subdiv is a setting, not a shape, so it comes from a and is not averaged to 10.
  EXPECT_EQ(mid->subdiv, 4);
}

TEST(InterpolateDeformer, TakesTheJitterOfBElseA) {
  DeformerParams a = withJitter(rotateParams(0), jitter(0.2, 1));
  DeformerParams b = rotateParams(10);
  // The parameter blend drops the jitter even though a has one. interpolateDeformer puts it back
  // by choice, b first and then a, and never mixes two jitters.
  EXPECT_FALSE(interpolateDeformerParams(a, b, 0.5)->jitter);
  EXPECT_EQ(interpolateDeformer(a, b, 0.5)->jitter, jitter(0.2, 1));
  b.jitter = jitter(0.9, 2);
  EXPECT_EQ(interpolateDeformer(a, b, 0.5)->jitter, jitter(0.9, 2));
  EXPECT_FALSE(interpolateDeformer(a, puppetParams({}), 0.5));
}

// ---- checks on the typed record -------------------------------------------------------

TEST(ValidateDeformerParams, TypedChecksInOrder) {
  // Both meshes carry the 6 points their size asks for. Otherwise the point count would fail first
  // and the xs and ys checks would not be reached.
  DeformerParams xsBad = meshParams(2, 1, std::vector<Point>(6));
  xsBad.xs = std::vector<double>{0, 0.5, 4};
  DeformerParams ysShort = meshParams(1, 2, std::vector<Point>(6));
  ysShort.ys = std::vector<double>{0, 4};
  // Two faults in one record: the jitter message must win over the angle message, which pins the
  // order of the checks.
  DeformerParams jitterFirst = rotateParams(kNaN);
  jitterFirst.jitter = jitter(2, 0);
  DeformerParams noMesh;
  noMesh.kind = "bezierMesh";
  DeformerParams unknown;
  unknown.kind = "spin";
  // Non-finite and absent values are spelled as JavaScript prints them, "Infinity" and
  // "undefined", and the expected texts rely on that exact spelling.
  const std::pair<DeformerParams, const char*> cases[] = {
      {rotateParams(kInf), "invalid angle: Infinity"},
      {jitterFirst, "jitter.strength must be 0..1"},
      {meshParams(0, 1, {}), "invalid mesh size: 0x1"},
      {meshParams(1, 1, std::vector<Point>(3)), "mesh needs 4 points, got 3"},
      {meshParams(1, 1, {{0, 0}, {1, kNaN}, {0, 1}, {1, 1}}), "invalid mesh point"},
      {xsBad, "xs must ascend by at least 1px"},
      {ysShort, "ys needs 3 values"},
      {noMesh, "invalid bezier mesh size: undefinedxundefined"},
      {puppetParams({}), "puppet needs at least one pin"},
      {puppetParams({{{0, 0}, {kInf, 0}}}), "invalid pin (needs finite src/dst x,y)"},
      {freeParams(std::vector<Point>(3)), "freeTransform needs 4 finite corners"},
      {freeParams(std::vector<Point>(4), std::vector<Point>{{0, 0}, {1, 0}, {1, kNaN}, {0, 1}}),
       "srcCorners must be 4 finite points"},
      {unknown, "unknown deformer kind: spin"},
  };
  for (const auto& [params, want] : cases) EXPECT_EQ(validateDeformerParams(params), want) << want;
  // An angle has to be finite but has no range, so several turns pass. The mesh below has all four
  // points at (0, 0), which also passes: the check looks at counts and finiteness, not at the
  // shape.
  EXPECT_EQ(validateDeformerParams(rotateParams(-720)), std::nullopt);
  EXPECT_EQ(validateDeformerParams(meshParams(1, 1, std::vector<Point>(4))), std::nullopt);
}

TEST(ValidateJitter, TypedRanges) {
  Jitter grain = jitter(0.5, 1);
  grain.grain = 8.5;
  // Both ends of the strength range are allowed, and negative seeds count as integers. NaN must
  // fail the strength check although it is neither below 0 nor above 1.
  const std::pair<Jitter, std::optional<std::string>> cases[] = {
      {jitter(0, 0), std::nullopt},
      {jitter(1, -7, "texture"), std::nullopt},
      {jitter(-0.1, 0), "jitter.strength must be 0..1"},
      {jitter(kNaN, 0), "jitter.strength must be 0..1"},
      {jitter(0.5, 1.5), "jitter.seed must be an integer"},
      {jitter(0.5, 1, "outline"), "jitter.target must be one of all/noOutline/texture"},
      {grain, "jitter.grain must be 0..8"},
  };
  for (const auto& [j, want] : cases) EXPECT_EQ(validateJitter(j), want);
  EXPECT_EQ(validateJitter(std::nullopt), std::nullopt);
}

// ---- checks and reading of JSON parameters -----------------------------------------------

TEST(DeformerJson, MessagesOfTheFirstFailingCheck) {
  // Several rows fix the order or the odd corners. A bad jitter is reported before an unknown
  // kind. Strings are not converted to numbers, and print without quotes. Text as "points" is
  // counted by its length, so "abc" gives 3. 1e300 columns give (1e300 + 1) * 2 = 2e+300, which
  // needs the count to be worked out in double.
  const std::pair<const char*, const char*> cases[] = {
      {"null", "invalid deformer params"},
      {"5", "invalid deformer params"},
      {"[]", "invalid deformer params"},
      {R"({"kind":"rotate","degrees":"45"})", "invalid angle: 45"},
      {R"({"kind":"rotate"})", "invalid angle: undefined"},
      {R"({"kind":"rotate","degrees":1,"jitter":3})", "invalid jitter"},
      {R"({"kind":"rotate","degrees":1,"jitter":{"strength":2,"seed":1,"target":"all"}})",
       "jitter.strength must be 0..1"},
      {R"({"kind":"rotate","degrees":1,"jitter":{"strength":"1","seed":1,"target":"all"}})",
       "jitter.strength must be 0..1"},
      {R"({"kind":"rotate","degrees":1,"jitter":{"strength":1,"seed":true,"target":"all"}})",
       "jitter.seed must be an integer"},
      {R"({"kind":"rotate","degrees":1,"jitter":{"strength":1,"seed":2,"target":"x"}})",
       "jitter.target must be one of all/noOutline/texture"},
      {R"({"kind":"rotate","degrees":1,"jitter":{"strength":1,"seed":2,"target":"all","grain":9}})",
       "jitter.grain must be 0..8"},
      {R"({"kind":"spin","jitter":{"strength":1}})", "jitter.seed must be an integer"},
      {R"({"kind":"spin"})", "unknown deformer kind: spin"},
      {R"({})", "unknown deformer kind: undefined"},
      {R"({"kind":"mesh","cols":0,"rows":1})", "invalid mesh size: 0x1"},
      {R"({"kind":"mesh"})", "invalid mesh size: undefinedxundefined"},
      {R"({"kind":"mesh","cols":1.5,"rows":"2"})", "invalid mesh size: 1.5x2"},
      {R"({"kind":"mesh","cols":1,"rows":1,"points":[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}]})",
       "mesh needs 4 points, got 3"},
      {R"({"kind":"mesh","cols":1,"rows":1})", "mesh needs 4 points, got undefined"},
      {R"({"kind":"mesh","cols":1,"rows":1,"points":"abc"})", "mesh needs 4 points, got 3"},
      {R"({"kind":"mesh","cols":1e300,"rows":1,"points":[]})", "mesh needs 2e+300 points, got 0"},
      {R"({"kind":"mesh","cols":1,"rows":1,"points":[{"x":0,"y":0},{"x":1},{"x":0,"y":1},{"x":1,"y":1}]})",
       "invalid mesh point"},
      {R"({"kind":"mesh","cols":1,"rows":1,"points":[{"x":0,"y":0},null,{"x":0,"y":1},{"x":1,"y":1}]})",
       "invalid mesh point"},
      {R"({"kind":"mesh","cols":2,"rows":1,"xs":[0,0.5,4],"points":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":0,"y":1},{"x":1,"y":1},{"x":2,"y":1}]})",
       "xs must ascend by at least 1px"},
      {R"({"kind":"mesh","cols":1,"rows":1,"xs":[0,"8"],"points":[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1},{"x":1,"y":1}]})",
       "invalid xs value"},
      {R"({"kind":"mesh","cols":1,"rows":1,"ys":{"0":1},"points":[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1},{"x":1,"y":1}]})",
       "ys needs 2 values"},
      {R"({"kind":"bezierMesh"})", "invalid bezier mesh size: undefinedxundefined"},
      {R"({"kind":"puppet","pins":[]})", "puppet needs at least one pin"},
      {R"({"kind":"puppet","pins":{}})", "puppet needs at least one pin"},
      {R"({"kind":"puppet","pins":[{"src":{"x":0,"y":0},"dst":{"x":1}}]})",
       "invalid pin (needs finite src/dst x,y)"},
      {R"({"kind":"freeTransform","corners":[{"x":0,"y":0}]})",
       "freeTransform needs 4 finite corners"},
      {R"({"kind":"freeTransform","corners":[{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1},{"x":0,"y":1}],"srcCorners":[]})",
       "srcCorners must be 4 finite points"},
  };
  for (const auto& [text, want] : cases) {
    const Json j = Json::parse(text);
    EXPECT_EQ(validateDeformerParams(&j), want) << text;
    // ordered_json is a separate type from Json, so each text runs through both to keep the
    // messages the same for either.
    const nlohmann::ordered_json o = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(validateDeformerParams(&o), want) << text;
  }
  // The cast gives the null pointer a JSON type and so selects the JSON check. A missing value
  // gets the same message as a JSON null.
  EXPECT_EQ(validateDeformerParams(static_cast<const Json*>(nullptr)), "invalid deformer params");
}

TEST(DeformerJson, ParsesEachKindIntoTheRecord) {
  // 3.0 is stored as a floating number and still has to pass as an integer seed. The nulls in ys
  // and grain must read as absent; for the grain this shows in the comparison of the whole jitter
  // below.
  const Json mesh = Json::parse(R"({"kind":"mesh","cols":1,"rows":1,"xs":[2,6],"ys":null,
      "points":[{"x":0,"y":0},{"x":8.5,"y":0},{"x":0,"y":8},{"x":8,"y":8}],
      "jitter":{"strength":0.5,"seed":3.0,"target":"texture","grain":null}})");
  const auto m = parseDeformerParams(&mesh);
  ASSERT_TRUE(m.has_value()) << m.error();
  EXPECT_EQ(m->kind, "mesh");
  EXPECT_EQ(m->cols, 1);
  EXPECT_EQ(m->points[1], (Point{8.5, 0}));
  EXPECT_EQ(m->xs, (std::vector<double>{2, 6}));
  EXPECT_FALSE(m->ys);  // null counts as absent
  Jitter want = jitter(0.5, 3, "texture");
  EXPECT_EQ(m->jitter, want);

  const Json puppet =
      Json::parse(R"({"kind":"puppet","pins":[{"src":{"x":1,"y":2},"dst":{"x":3,"y":4}}]})");
  const auto p = parseDeformerParams(&puppet);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->pins, (std::vector<PuppetPin>{{{1, 2}, {3, 4}}}));
  EXPECT_FALSE(p->jitter);

  const Json ft = Json::parse(R"({"kind":"freeTransform",
      "corners":[{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1},{"x":0,"y":1}]})");
  const auto f = parseDeformerParams(&ft);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->corners.size(), 4u);
  EXPECT_FALSE(f->srcCorners);

  // One cell needs 4 anchors, 2 horizontal edges (top, bottom) and 2 vertical ones (left, right).
  // A subdiv of the wrong type is ignored, unlike an angle given as text, which is refused.
  const Json bz = Json::parse(R"({"kind":"bezierMesh","subdiv":"lots","mesh":{"cols":1,"rows":1,
      "anchors":[{"x":0,"y":0},{"x":8,"y":0},{"x":0,"y":8},{"x":8,"y":8}],
      "hEdges":[{"h1":{"x":3,"y":0},"h2":{"x":5,"y":0}},{"h1":{"x":3,"y":8},"h2":{"x":5,"y":8}}],
      "vEdges":[{"h1":{"x":0,"y":3},"h2":{"x":0,"y":5}},{"h1":{"x":8,"y":3},"h2":{"x":8,"y":5}}]}})");
  const auto b = parseDeformerParams(&bz);
  ASSERT_TRUE(b.has_value()) << b.error();
  EXPECT_EQ(b->mesh->vEdges[1].h2, (Point{8, 5}));
  EXPECT_FALSE(b->subdiv);  // not a number: the default
  // What the JSON reader accepts must also pass the typed check, or a record could be loaded and
  // then refused later.
  EXPECT_EQ(validateDeformerParams(*b), std::nullopt);
}

TEST(DeformerJson, JitterAloneAbsentOrNullPasses) {
  const Json null = nullptr;
  EXPECT_EQ(validateJitter(&null), std::nullopt);
  EXPECT_EQ(validateJitter(static_cast<const Json*>(nullptr)), std::nullopt);
  const auto r = parseJitter(&null);
  ASSERT_TRUE(r.has_value());
  // Two levels: r holds a value because reading succeeded, and that value is an empty optional
  // because there was no jitter.
  EXPECT_FALSE(*r);
  const Json arr = Json::array();
  EXPECT_EQ(validateJitter(&arr), "invalid jitter");
}

}  // namespace deformer_test
