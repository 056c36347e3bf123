/*
 * Pins the exact pixels returned for rectangles, ellipses and polygons, in many cases with their
 * order, so the same picture listed in another order can fail. Where only coverage matters, rowsOf
 * drops the order but still reports repeats. Boxes and vertices near the limits of int check that
 * results are cut to the raster window. The last table covers the step before drawing, where a
 * drag becomes a box.
 */
#include "editor/core/raster/shape_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/core/raster/raster_window.h"

namespace dad {
namespace {

using Points = std::vector<PixelPoint>;

// Row -> sorted x of the listed pixels; fails on a duplicate.
std::map<int, std::vector<int>> rowsOf(const Points& points) {
  std::map<int, std::vector<int>> rows;
  std::set<std::pair<int, int>> seen;
  for (const PixelPoint& p : points) {
    // GoogleTest's fatal ASSERT macros need a function returning void, so this helper reports with
    // EXPECT and carries on.
    EXPECT_TRUE(seen.insert({p.x, p.y}).second) << "listed twice: " << p.x << "," << p.y;
    rows[p.y].push_back(p.x);
  }
  for (auto& [y, xs] : rows) std::sort(xs.begin(), xs.end());
  return rows;
}

std::vector<int> range(int a, int b) {
  std::vector<int> v;
  for (int x = a; x <= b; ++x) v.push_back(x);
  return v;
}

TEST(RectPoints, OutlineOrderAndDegenerateBoxes) {
  EXPECT_EQ(rectPoints(2, 1, 0, 0), (Points{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
  // Columns come first, each giving its top then bottom pixel; the two sides follow for the rows
  // between, here only row 1. Corners are therefore listed once.
  EXPECT_EQ(rectPoints(0, 0, 2, 2),
            (Points{{0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {0, 1}, {2, 1}}));
  EXPECT_EQ(rectPoints(3, 3, 3, 3), (Points{{3, 3}}));
  // With one column the left and right sides coincide, so rows 1 and 2 must appear once each.
  EXPECT_EQ(rectPoints(1, 0, 1, 3), (Points{{1, 0}, {1, 3}, {1, 1}, {1, 2}}));
  EXPECT_EQ(rectPoints(0, 0, 1, 1, true), (Points{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
}

TEST(RectPoints, HugeBoxesListOnlyTheWindow) {
  const Points filled = rectPoints(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true);
  EXPECT_EQ(filled.size(), static_cast<std::size_t>(kRasterWindowSide) * kRasterWindowSide);
  // The outline of a huge box never enters the window.
  EXPECT_TRUE(rectPoints(INT_MIN, INT_MIN, INT_MAX, INT_MAX).empty());
  // Only the top and left edges reach the window. Each has kRasterMax + 1 pixels from 0 on, and
  // they share (0,0), hence 2 * kRasterMax + 1.
  const Points edge = rectPoints(0, 0, INT_MAX, INT_MAX);
  EXPECT_EQ(edge.size(), 2u * static_cast<std::size_t>(kRasterMax) + 1);
}

struct EllipseCase {
  int x1, y1;
  std::map<int, std::vector<int>> rows;
};

TEST(EllipsePoints, OutlinesOfDocumentedBoxes) {
  const std::vector<EllipseCase> cases = {
      {4, 4, {{0, {1, 2, 3}}, {1, {0, 4}}, {2, {0, 4}}, {3, {0, 4}}, {4, {1, 2, 3}}}},
      {3, 3, {{0, {1, 2}}, {1, {0, 3}}, {2, {0, 3}}, {3, {1, 2}}}},
      {7, 2, {{0, {2, 3, 4, 5}}, {1, {0, 1, 6, 7}}, {2, {2, 3, 4, 5}}}},
      {1, 4, {{0, {0, 1}}, {1, {0, 1}}, {2, {0, 1}}, {3, {0, 1}}, {4, {0, 1}}}},
  };
  for (const EllipseCase& c : cases) {
    EXPECT_EQ(rowsOf(ellipsePoints(0, 0, c.x1, c.y1)), c.rows) << c.x1 << "x" << c.y1;
    // Corners in the other order give the same pixels.
    EXPECT_EQ(rowsOf(ellipsePoints(c.x1, c.y1, 0, 0)), c.rows) << c.x1 << "x" << c.y1;
  }
  const auto thin = rowsOf(ellipsePoints(0, 0, 2, 8));
  for (int row : {0, 1, 7, 8}) EXPECT_EQ(thin.at(row), std::vector<int>{1}) << row;
}

TEST(EllipsePoints, FilledRowsSpanTheOutline) {
  const auto rows = rowsOf(ellipsePoints(0, 0, 7, 2, true));
  EXPECT_EQ(rows.at(0), range(2, 5));
  EXPECT_EQ(rows.at(1), range(0, 7));
  EXPECT_EQ(rows.at(2), range(2, 5));
  // The outline comes first, in the same order as the unfilled list.
  const Points outline = ellipsePoints(0, 0, 7, 2);
  const Points filled = ellipsePoints(0, 0, 7, 2, true);
  EXPECT_TRUE(std::equal(outline.begin(), outline.end(), filled.begin()));
}

TEST(EllipsePoints, ZeroWidthIsTheStraightRun) {
  EXPECT_EQ(ellipsePoints(2, 0, 2, 3), (Points{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
  EXPECT_EQ(ellipsePoints(0, 5, 3, 5, false), rectPoints(0, 5, 3, 5, true));
}

TEST(EllipsePoints, BadBoxesStayCheap) {
  EXPECT_TRUE(ellipsePoints(INT_MIN, INT_MIN, INT_MAX, INT_MAX, true).empty());
  EXPECT_TRUE(ellipsePoints(100000, 0, 100010, 10).empty());
  // The largest box still walked: its 64-bit error terms must not overflow.
  const int half = static_cast<int>(kMaxEllipseSide / 2);
  const Points largest = ellipsePoints(100 - half, 100 - half, 100 + half, 100 + half);
  EXPECT_TRUE(largest.empty());  // the window lies inside the ring
  // One past the limit is refused outright, although the box starts at (0,0) and is only five rows
  // high. The next box has a side of exactly kMaxEllipseSide and is still drawn.
  EXPECT_TRUE(ellipsePoints(0, 0, static_cast<int>(kMaxEllipseSide) + 1, 4).empty());
  const Points edge = ellipsePoints(-200, -100, 400, static_cast<int>(kMaxEllipseSide) - 100);
  EXPECT_FALSE(edge.empty());
  const Points big = ellipsePoints(-20000, -20000, 20000, 20000, true);
  for (const PixelPoint& p : big) ASSERT_TRUE(inRasterWindow(p.x, p.y));
  // The window lies wholly inside this ellipse, so the fill covers it.
  EXPECT_EQ(big.size(), static_cast<std::size_t>(kRasterWindowSide) * kRasterWindowSide);
}

TEST(RasterizeShape, DispatchesByKind) {
  EXPECT_EQ(rasterizeShape("line", 0, 0, 2, 0, true), (Points{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(rasterizeShape("rect", 0, 0, 1, 1, true), rectPoints(0, 0, 1, 1, true));
  EXPECT_EQ(rasterizeShape("ellipse", 0, 0, 4, 4), ellipsePoints(0, 0, 4, 4));
  // An unknown kind gives no value, which a caller can tell from an empty pixel list.
  EXPECT_FALSE(rasterizeShape("circle", 0, 0, 4, 4).has_value());
}

TEST(PolygonPoints, SmallCases) {
  EXPECT_TRUE(polygonPoints({}).empty());
  EXPECT_EQ(polygonPoints({{4, 5}}, true), (Points{{4, 5}}));
  // Closing the shape would run back over the same three pixels; they must be listed once.
  EXPECT_EQ(polygonPoints({{0, 0}, {2, 0}}, true), (Points{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(PolygonPoints, FilledTriangleIsInteriorThenOutline) {
  const Points tri = {{0, 0}, {6, 0}, {0, 6}};
  const Points filled = polygonPoints(tri, true);
  const Points outline = polygonPoints(tri);
  const auto rows = rowsOf(filled);
  // Every pixel on or under the hypotenuse x + y <= 6.
  for (int y = 0; y <= 6; ++y) EXPECT_EQ(rows.at(y), range(0, 6 - y)) << y;
  // The interior row 0 (sampled at y = 0.5) crosses at 0 and 5.5: x 0..5.
  EXPECT_EQ(filled.front(), (PixelPoint{0, 0}));
  // Index 5 ends interior row 0, so (6,0) can only come from the outline part that follows.
  EXPECT_EQ(filled[5], (PixelPoint{5, 0}));
  EXPECT_EQ(filled[6], (PixelPoint{0, 1}));
  for (const PixelPoint& p : outline) {
    EXPECT_NE(std::find(filled.begin(), filled.end(), p), filled.end());
  }
}

TEST(PolygonPoints, EvenOddLeavesTheHoleOfACrossedShape) {
  // A bow-tie lying on its side: rows between the crossing diagonals stay open.
  const Points bow = {{0, 0}, {8, 8}, {8, 0}, {0, 8}};
  const auto rows = rowsOf(polygonPoints(bow, true));
  EXPECT_EQ(rows.at(0).front(), 0);
  EXPECT_EQ(rows.at(0).back(), 8);
  // Row 2 samples y = 2.5: crossings 2.5, 5.5 and the sides 0 and 8.
  const std::vector<int> row2 = rows.at(2);
  // Even-odd pairs the crossings as 0 to 2.5 and 5.5 to 8, so column 4 is outside and column 1 is
  // inside.
  EXPECT_EQ(std::count(row2.begin(), row2.end(), 4), 0);
  EXPECT_EQ(std::count(row2.begin(), row2.end(), 1), 1);
}

TEST(PolygonPoints, ManyOrFarVerticesStayBounded) {
  Points many;
  for (int i = 0; i < 2000; ++i) many.push_back({(i * 37) % 300 - 50, (i * 91) % 300 - 50});
  const Points filled = polygonPoints(many, true);
  for (const PixelPoint& p : filled) ASSERT_TRUE(inRasterWindow(p.x, p.y));
  // One vertex over the limit empties the result, even though all the vertices are the same pixel.
  Points tooMany(kMaxPolygonVertices + 1, PixelPoint{1, 1});
  EXPECT_TRUE(polygonPoints(tooMany).empty());
  // These coordinates differ by up to 2^32 - 1, more than an int holds, yet the part of the
  // triangle inside the window must still come out.
  const Points far = polygonPoints({{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}}, true);
  EXPECT_FALSE(far.empty());
  for (const PixelPoint& p : far) ASSERT_TRUE(inRasterWindow(p.x, p.y));
}

struct DragCase {
  std::string kind;
  PixelPoint current;
  ShapeDragOptions options;
  ShapeBox box;
};

TEST(ConstrainShape, Table) {
  const PixelPoint s{10, 10};
  // The first flag evens a box out to its longer side: from (10,10) to (13,8) the offsets 3 and -2
  // become 3 and -3. An offset of 0 grows in the positive direction. A line may also snap flat or
  // upright, so 5 and 2 become 5 and 0. The second flag mirrors the end about the start: 10 - 3 =
  // 7 and 10 + 2 = 12.
  const std::vector<DragCase> cases = {
      {"line", {15, 12}, {true, false}, {10, 10, 15, 10}},
      {"line", {13, 12}, {true, false}, {10, 10, 13, 13}},
      {"line", {11, 16}, {true, false}, {10, 10, 10, 16}},
      {"line", {7, 12}, {true, false}, {10, 10, 7, 13}},
      {"line", {10, 10}, {true, false}, {10, 10, 10, 10}},
      {"rect", {13, 8}, {true, false}, {10, 10, 13, 7}},
      {"rect", {10, 14}, {true, false}, {10, 10, 14, 14}},
      {"ellipse", {13, 8}, {false, true}, {7, 12, 13, 8}},
      {"rect", {13, 8}, {true, true}, {7, 13, 13, 7}},
      {"rect", {13, 8}, {false, false}, {10, 10, 13, 8}},
  };
  for (const DragCase& c : cases) {
    EXPECT_EQ(constrainShape(c.kind, s, c.current, c.options), c.box)
        << c.kind << " to " << c.current.x << "," << c.current.y;
  }
  // Mirroring INT_MIN about INT_MAX lands far above the int range, so that corner is clamped to
  // INT_MAX while the dragged end stays put.
  const ShapeBox far = constrainShape("rect", {INT_MAX, 0}, {INT_MIN, 0}, {false, true});
  EXPECT_EQ(far.x0, INT_MAX);
  EXPECT_EQ(far.x1, INT_MIN);
}

}  // namespace
}  // namespace dad
