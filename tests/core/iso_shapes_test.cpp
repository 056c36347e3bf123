/*
 * Pins isometric solids from JSON to pixels. validateIsoShape turns a description into an IsoShape
 * or the first error message, and rasterizeIsoShape turns that into points tagged with a face,
 * which the helpers here reduce to bounds and cell sets. The ellipse spans tested first give the
 * round solids their outline. y grows downward, so the top of a solid has the smaller y, and the
 * origin lies on its lowest row.
 */
#include "editor/core/raster/iso_shapes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/core/raster/iso_ellipse.h"
#include "editor/core/raster/raster_window.h"

namespace dad {
namespace {

// dia is the width in pixels and r the ratio of width to height. Spans run from the top row down,
// and both ends are included.
struct SpanCase {
  int dia, r;
  std::vector<IsoSpan> spans;
};

TEST(IsoEllipse, DocumentedSpans) {
  const std::vector<SpanCase> cases = {
      {8, 2, {{1, 6}, {0, 7}, {0, 7}, {1, 6}}},
      {16, 2, {{4, 11}, {2, 13}, {1, 14}, {0, 15}, {0, 15}, {1, 14}, {2, 13}, {4, 11}}},
      {12, 3, {{2, 9}, {0, 11}, {0, 11}, {2, 9}}},
  };
  for (const SpanCase& c : cases) {
    EXPECT_EQ(isoEllipseSpans(c.dia, c.r), c.spans) << c.dia << "/" << c.r;
  }
  EXPECT_EQ(isoEllipseHeight(12, 3), 4);
  // 10 / 4 = 2.5 becomes 3 rows.
  EXPECT_EQ(isoEllipseHeight(10, 4), 3);
  // Half widths go from the outer row to the middle: 4 belongs to the span 4..11, which is 8 wide,
  // and 8 to the span 0..15.
  EXPECT_EQ(ellipseHalfWidths(16, 2), (std::vector<int>{4, 6, 7, 8}));
  // Rows 3 and 4 are the two that reach the full width, 0..15.
  EXPECT_EQ(isoEllipseEnds(16, 2), (IsoEllipseEnds{3, 4}));
}

TEST(IsoEllipse, StepsNeverGrowTowardTheMiddle) {
  for (int r = 1; r <= 3; ++r) {
    // Stepping by 2 * r keeps the height dia / r even, so the upper half has exactly dia / r / 2
    // rows.
    for (int dia = 2 * r; dia <= 96; dia += 2 * r) {
      const std::vector<int> half = ellipseHalfWidths(dia, r);
      ASSERT_EQ(static_cast<int>(half.size()), dia / r / 2);
      EXPECT_EQ(half.back(), dia / 2);
      // The first half width counts as the first step, taken from zero. For 16/2 the steps are 4,
      // 2, 1, 1; a later step larger than the one before would put a dent in the outline.
      int previous = half[0];
      for (std::size_t e = 1; e < half.size(); ++e) {
        const int step = half[e] - half[e - 1];
        EXPECT_GE(step, 0) << dia << "/" << r;
        EXPECT_LE(step, previous) << dia << "/" << r << " row " << e;
        previous = step;
      }
    }
  }
}

TEST(IsoEllipse, ContourIsTheBorderOfTheSpans) {
  std::map<int, std::vector<int>> rows;
  // Points are kept in the order they arrive, so the comparisons also fix left to right within a
  // row and catch a pixel drawn twice.
  for (const PixelPoint& p : isoEllipseContour(16, 2)) rows[p.y].push_back(p.x);
  EXPECT_EQ(rows[0], (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
  // Row 1 spans 2..13 and row 0 above it covers 4..11, which leaves 2, 3 and 12, 13 as border.
  EXPECT_EQ(rows[1], (std::vector<int>{2, 3, 12, 13}));
  EXPECT_EQ(rows[3], (std::vector<int>{0, 15}));
  EXPECT_EQ(rows[4], (std::vector<int>{0, 15}));
  EXPECT_EQ(rows[7].size(), 8u);
}

TEST(IsoEllipse, BadSizesGiveNoRows) {
  EXPECT_TRUE(isoEllipseSpans(0, 2).empty());
  EXPECT_TRUE(isoEllipseSpans(8, 0).empty());
  // A huge diameter yields no rows instead of a list of that length.
  EXPECT_TRUE(isoEllipseSpans(1 << 30, 1).empty());
  EXPECT_FALSE(isoEllipseEnds(-4, 2).has_value());
  // Off the grid: still well-formed rows.
  for (const IsoSpan& s : isoEllipseSpans(9, 2)) EXPECT_LE(s.x0, s.x1);
}

struct ShapeMessageCase {
  std::string solid;
  std::string message;
};

TEST(ValidateIsoShape, MessagesInCheckOrder) {
  // Only the first failing check is reported, so many rows leave out members that a later check
  // would need: the sphere has no origin, yet only its shape is named. A cube side must be a
  // multiple of the ratio, but a diameter must be a multiple of twice the ratio, so 10 fails at
  // 3:1. For w = 8 at 2:1 a chamfer of 4 on both ends would use up the side, which leaves 2 as the
  // largest.
  const std::vector<ShapeMessageCase> cases = {
      {R"({"shape":"sphere"})", "unknown iso shape: sphere (expected cube | cylinder | cone)"},
      {R"({"shape":"cube","x":1.5})", "iso shape origin must be integers, got: (1.5, undefined)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1,0]})",
       "unsupported ratio: [2,1,0] (presets: 2:1, 3:1, 1:1)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[4,1]})",
       "unsupported ratio: 4:1 (presets: 2:1, 3:1, 1:1)"},
      {R"({"shape":"cube","x":0,"y":0})", "unsupported ratio: undefined (presets: 2:1, 3:1, 1:1)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":"2:1"})",
       "unsupported ratio: \"2:1\" (presets: 2:1, 3:1, 1:1)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":[8,8,8]})",
       "size must be {w, d, h} for cube (positive integers in px)"},
      {R"({"shape":"cone","x":0,"y":0,"ratio":[2,1]})",
       "size must be {dia, h} for cone (positive integers in px)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":8,"x":1}})",
       "unknown size key 'x' for iso shape 'cube'. Accepted: w, d, h"},
      {R"({"shape":"cylinder","x":0,"y":0,"ratio":[2,1],"size":{"w":8}})",
       "unknown size key 'w' for iso shape 'cylinder'. Accepted: dia, h"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":8,"d":8,"h":0}})",
       "size.h must be a positive integer, got: 0"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"d":8,"h":2}})",
       "size.w must be a positive integer, got: undefined"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":7,"d":8,"h":2}})",
       "w must be a multiple of 2 (ratio 2:1)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[3,1],"size":{"w":6,"d":7,"h":2}})",
       "d must be a multiple of 3 (ratio 3:1)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":8,"d":8,"h":2},"chamfer":-2})",
       "chamfer must be a non-negative integer, got: -2"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":8,"d":8,"h":2},"chamfer":1})",
       "chamfer must be a multiple of 2 (ratio 2:1)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":8,"d":12,"h":2},"chamfer":4})",
       "chamfer must be at most 2 for w=8 d=12 (ratio 2:1)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[3,1],"size":{"w":6,"d":6,"h":2},"chamfer":3})",
       "chamfer must be at most 0 for w=6 d=6 (ratio 3:1)"},
      {R"({"shape":"cylinder","x":0,"y":0,"ratio":[2,1],"size":{"dia":8,"h":2},"chamfer":0})",
       "chamfer is only for cube (cylinder is already round)"},
      {R"({"shape":"cone","x":0,"y":0,"ratio":[2,1],"size":{"dia":"8","h":2}})",
       "size.dia must be a positive integer, got: 8"},
      {R"({"shape":"cone","x":0,"y":0,"ratio":[3,1],"size":{"dia":10,"h":2}})",
       "dia must be a multiple of 6 (ratio 3:1)"},
      {R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":1e300,"d":8,"h":2}})",
       "size.w must be at most 1024 px, got: 1e+300"},
      {R"({"shape":"cylinder","x":0,"y":0,"ratio":[1,1],"size":{"dia":8,"h":2000}})",
       "size.h must be at most 1024 px, got: 2000"},
  };
  for (const ShapeMessageCase& c : cases) {
    const auto result = validateIsoShape(Json::parse(c.solid), false, false);
    // ASSERT ends the test here, since error() may only be read when there is no value.
    ASSERT_FALSE(result.has_value()) << c.solid;
    EXPECT_EQ(result.error(), c.message) << c.solid;
  }
  // The received key order decides which unknown key is named.
  const auto ordered = validateIsoShape(
      Json::parse(R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"z":1,"a":1}})"),
      false, false);
  // z comes first in the text, so the parsed object must keep its key order; sorted keys would
  // name a.
  EXPECT_EQ(ordered.error(),
            "unknown size key 'z' for iso shape 'cube'. Accepted: w, d, h");
}

TEST(ValidateIsoShape, NormalisedShape) {
  const auto cube = validateIsoShape(
      Json::parse(
          R"({"shape":"cube","x":5,"y":-3,"ratio":[3.0,1],"size":{"w":6,"d":9,"h":4},"chamfer":0})"),
      false, true);
  // The members after the shape name are x, y, ratio, height, wire, edges, w, d, chamfer and
  // diameter. Sizes that the solid does not use stay 0, and the 3.0 in the ratio counts as the
  // integer 3.
  EXPECT_EQ(cube.value(), (IsoShape{"cube", 5, -3, 3, 4, false, true, 6, 9, 0, 0}));
  const auto wire = validateIsoShape(
      Json::parse(R"({"shape":"cone","x":1e300,"y":0,"ratio":[1,1],"size":{"dia":4,"h":1}})"), true,
      true);
  // Both flags were passed as true, but a wireframe clears the edges flag. The origin 1e300 fits
  // no int and is replaced by kFarIsoOrigin, from where nothing reaches the window.
  EXPECT_EQ(wire.value(),
            (IsoShape{"cone", kFarIsoOrigin, 0, 1, 1, true, false, 0, 0, 0, 4}));
  EXPECT_TRUE(rasterizeIsoShape(wire.value()).empty());
}

// Only for descriptions that validate, because the result is unwrapped without a check.
IsoShape shapeOf(const std::string& solid, bool wire = false, bool edges = false) {
  return validateIsoShape(Json::parse(solid), wire, edges).value();
}

struct Bounds {
  // The box starts inside out so that the first point sets its four sides. Without points it stays
  // that way, with x0 greater than x1.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
};

Bounds boundsOf(const std::vector<FacePoint>& points) {
  Bounds b;
  for (const FacePoint& p : points) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// A set merges pixels that were emitted twice, so its size counts distinct cells and can be
// smaller than the number of points.
std::set<std::pair<int, int>> cellsOf(const std::vector<FacePoint>& points, IsoFace face) {
  std::set<std::pair<int, int>> out;
  for (const FacePoint& p : points) {
    if (p.face == face) out.insert({p.x, p.y});
  }
  return out;
}

TEST(RasterizeIsoShape, CubeFacesAndBounds) {
  const IsoShape cube =
      shapeOf(R"({"shape":"cube","x":20,"y":30,"ratio":[2,1],"size":{"w":8,"d":8,"h":6}})");
  const auto faces = rasterizeIsoShape(cube);
  const Bounds b = boundsOf(faces);
  // The d side runs left and the w side right: 20 - 8 = 12 and 20 + 8 = 28. The top is 30 - (8 +
  // 8) / 2 - 6 = 16.
  EXPECT_EQ(b.x0, 12);
  EXPECT_EQ(b.x1, 28);
  EXPECT_EQ(b.y0, 16);
  EXPECT_EQ(b.y1, 30);
  // Sides split at the origin column; the top face covers the lifted back corner.
  for (const auto& [x, y] : cellsOf(faces, IsoFace::Left)) EXPECT_LT(x, 20);
  for (const auto& [x, y] : cellsOf(faces, IsoFace::Right)) EXPECT_GE(x, 20);
  EXPECT_TRUE(cellsOf(faces, IsoFace::Top).count({20, 16}));
  EXPECT_TRUE(cellsOf(faces, IsoFace::Right).count({20, 30}));
  EXPECT_TRUE(cellsOf(faces, IsoFace::Line).empty());
  // The front corner's bottom row: the right edge starts with a two-pixel run.
  EXPECT_EQ(cellsOf(faces, IsoFace::Right).count({21, 30}), 1u);
  EXPECT_EQ(cellsOf(faces, IsoFace::Left).count({19, 30}), 0u);
}

TEST(RasterizeIsoShape, WireframeAndEdgesComeLast) {
  const std::string solid =
      R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":8,"d":8,"h":6}})";
  const auto wire = rasterizeIsoShape(shapeOf(solid, true));
  ASSERT_FALSE(wire.empty());
  for (const FacePoint& p : wire) EXPECT_EQ(p.face, IsoFace::Line);
  // The front vertical edge at the origin column and the base's front corner.
  const auto lines = cellsOf(wire, IsoFace::Line);
  for (int y = -6; y <= 0; ++y) EXPECT_TRUE(lines.count({0, y})) << y;
  const auto faces = rasterizeIsoShape(shapeOf(solid));
  const auto both = rasterizeIsoShape(shapeOf(solid, false, true));
  // With edges on, the outline is appended to the faces unchanged. Painting the points in order
  // therefore leaves the lines on top, and merging or sorting them would break that.
  ASSERT_EQ(both.size(), faces.size() + wire.size());
  EXPECT_TRUE(std::equal(faces.begin(), faces.end(), both.begin()));
  EXPECT_TRUE(std::equal(wire.begin(), wire.end(), both.begin() + static_cast<long>(faces.size())));
}

TEST(RasterizeIsoShape, ChamferCutsTheCorners) {
  const auto plain = rasterizeIsoShape(
      shapeOf(R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":8,"d":12,"h":4}})", true));
  const auto cut = rasterizeIsoShape(shapeOf(
      R"({"shape":"cube","x":0,"y":0,"ratio":[2,1],"size":{"w":8,"d":12,"h":4},"chamfer":2})",
      true));
  const Bounds bp = boundsOf(plain);
  const Bounds bc = boundsOf(cut);
  EXPECT_EQ(bp.x0, -12);
  // A chamfer of 2 takes two columns off both outer corners.
  EXPECT_EQ(bc.x0, -10);
  EXPECT_EQ(bp.x1, 8);
  EXPECT_EQ(bc.x1, 6);
  // The front corner becomes a flat run from M to P (x -2..2) on the base.
  const auto lines = cellsOf(cut, IsoFace::Line);
  // Going 2 pixels along either base edge climbs 2 / 2 = 1 row, so the cut lies at y = -1 and the
  // old corner (0, 0) disappears.
  for (int x = -2; x <= 2; ++x) EXPECT_TRUE(lines.count({x, -1})) << x;
  EXPECT_FALSE(lines.count({0, 0}));
}

TEST(RasterizeIsoShape, CylinderBodyAndTop) {
  const auto faces = rasterizeIsoShape(
      shapeOf(R"({"shape":"cylinder","x":0,"y":0,"ratio":[2,1],"size":{"dia":16,"h":5}})"));
  const Bounds b = boundsOf(faces);
  // An even diameter has no centre column: 16 columns around 0 are -8..7.
  EXPECT_EQ(b.x0, -8);
  EXPECT_EQ(b.x1, 7);
  EXPECT_EQ(b.y0, -12);  // the top ellipse: rows -12..-5
  EXPECT_EQ(b.y1, 0);
  const auto top = cellsOf(faces, IsoFace::Top);
  // One term per row of the 16/2 ellipse, so no cell of the top may be missing or tagged as a
  // side.
  EXPECT_EQ(top.size(), 8u + 12 + 14 + 16 + 16 + 14 + 12 + 8);
  // The lowest body row is the base ellipse's last span, x -4..3.
  const auto right = cellsOf(faces, IsoFace::Right);
  const auto left = cellsOf(faces, IsoFace::Left);
  EXPECT_TRUE(left.count({-4, 0}));
  EXPECT_TRUE(right.count({3, 0}));
  EXPECT_FALSE(right.count({4, 0}));
  const auto wire = cellsOf(
      rasterizeIsoShape(shapeOf(
          R"({"shape":"cylinder","x":0,"y":0,"ratio":[2,1],"size":{"dia":16,"h":5}})", true)),
      IsoFace::Line);
  // Side lines at both outer columns from the top ellipse's ends to the base's.
  for (int y = -9; y <= -3; ++y) {
    EXPECT_TRUE(wire.count({-8, y})) << y;
    EXPECT_TRUE(wire.count({7, y})) << y;
  }
}

TEST(RasterizeIsoShape, ConeHasATwoPixelApexAndNoTop) {
  const auto faces = rasterizeIsoShape(
      shapeOf(R"({"shape":"cone","x":0,"y":0,"ratio":[2,1],"size":{"dia":16,"h":8}})"));
  EXPECT_TRUE(cellsOf(faces, IsoFace::Top).empty());
  const Bounds b = boundsOf(faces);
  EXPECT_EQ(b.y0, -12);  // apex row y - H/2 - h
  // Taken from the raw points and not from a set, so an apex pixel drawn twice would fail.
  std::vector<int> apex;
  for (const FacePoint& p : faces) {
    if (p.y == -12) apex.push_back(p.x);
  }
  std::sort(apex.begin(), apex.end());
  EXPECT_EQ(apex, (std::vector<int>{-1, 0}));
  EXPECT_TRUE(cellsOf(faces, IsoFace::Left).count({-1, -12}));
  EXPECT_TRUE(cellsOf(faces, IsoFace::Right).count({0, -12}));
}

TEST(RasterizeIsoShape, LargestSolidsStayInsideTheWindow) {
  // 1024 is the largest size that validates. Without the chamfer this cube would reach up to 600 -
  // 2048 - 1024 = -2472, so the window has to cover negative rows far beyond the canvas origin.
  const auto faces = rasterizeIsoShape(shapeOf(
      R"({"shape":"cube","x":100,"y":600,"ratio":[1,1],"size":{"w":1024,"d":1024,"h":1024},"chamfer":510})",
      false, true));
  ASSERT_FALSE(faces.empty());
  // ASSERT stops at the first stray pixel instead of printing a message for a great many.
  for (const FacePoint& p : faces) ASSERT_TRUE(inRasterWindow(p.x, p.y));
  const auto cyl = rasterizeIsoShape(
      shapeOf(R"({"shape":"cylinder","x":100,"y":900,"ratio":[1,1],"size":{"dia":1024,"h":1024}})",
              false, true));
  ASSERT_FALSE(cyl.empty());
  for (const FacePoint& p : cyl) ASSERT_TRUE(inRasterWindow(p.x, p.y));
  // These shapes are built by hand and skip the validator, so the rasterizer must itself turn an
  // oversized side or an unknown name into an empty result.
  EXPECT_TRUE(
      rasterizeIsoShape(IsoShape{"cube", 0, 0, 2, 4, false, false, 1 << 20, 8, 0, 0}).empty());
  EXPECT_TRUE(rasterizeIsoShape(IsoShape{"pyramid", 0, 0, 2, 4, false, false, 8, 8, 0, 0}).empty());
}

}  // namespace
}  // namespace dad
