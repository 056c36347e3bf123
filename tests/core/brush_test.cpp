/*
 * Checks brushes from size clamping through footprint offsets and record validation to the pixels
 * a stroke covers. Two helpers build brush records directly, so tests can feed values the
 * validator refuses, such as size 200 or a 64x64 brush with a single cell. Footprints are lists of
 * offsets from the hot pixel, and stroke results are ordered pixels with an optional colour. JSON
 * records go through validateBrush and parseBrush side by side, so both must report the same text.
 */
#include "editor/core/raster/brush.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/raster/raster_window.h"

namespace dad {
namespace {

// The size goes in unclamped, so a test can pass 0 or 200 and see how the called function treats
// it.
Brush roundBrush(int size) { return Brush{"round", size, 0, 0, {}, "", ""}; }

// Size stays 1 because a custom footprint comes from w, h and the cells in row order. The cell
// count is not compared with w * h here, and the inconsistent-record checks rely on that.
Brush customBrush(int w, int h, std::vector<std::optional<std::string>> cells, std::string mode) {
  return Brush{"custom", 1, w, h, std::move(cells), std::move(mode), ""};
}

// Drops order and colour to leave the bare footprint. A set also hides repeated offsets, so the
// tests check the raw list's size separately.
std::set<std::pair<int, int>> cellsOf(const BrushOffsets& offsets) {
  std::set<std::pair<int, int>> out;
  for (const BrushOffset& o : offsets) out.insert({o.x, o.y});
  return out;
}

TEST(ClampBrushSize, RoundsHalfUpThenClamps) {
  // Rounding comes first: 0.4 becomes 0 and is raised to 1, while 64.6 becomes 65 and is lowered
  // to 64.
  EXPECT_EQ(clampBrushSize(0.4), 1);
  EXPECT_EQ(clampBrushSize(64.6), 64);
  EXPECT_EQ(clampBrushSize(2.5), 3);
  EXPECT_EQ(clampBrushSize(-1e300), 1);
  EXPECT_EQ(clampBrushSize(1e300), 64);
  // NaN fails every ordered comparison and has no defined conversion to int, so it needs its own
  // path to the smallest size.
  EXPECT_EQ(clampBrushSize(std::nan("")), 1);
}

TEST(BrushOffsets, RoundFootprintsMatchTheirCellCounts) {
  // Indexed by size minus one. Size 2 fills its whole 2x2 block, while size 3 loses its four
  // corners and keeps 5 of 9 cells.
  const int counts[] = {1, 4, 5, 12, 21, 24, 37, 52, 57, 76, 97, 112, 129, 148, 177, 188};
  for (int s = 1; s <= 16; ++s) {
    // Holding the returned pointer keeps the list alive for the reference below, without leaning
    // on the cache.
    const auto shared = brushOffsets(roundBrush(s));
    const BrushOffsets& offsets = *shared;
    EXPECT_EQ(static_cast<int>(offsets.size()), counts[s - 1]) << "size " << s;
    // Symmetric about the footprint's centre, which sits half a pixel up-left of the
    // hot pixel for even sizes.
    const int c = s >> 1;
    for (const BrushOffset& o : offsets) {
      // Mirrors one row: o.x + c is the column 0..s-1, s - 1 minus it is the opposite column, and
      // the last - c returns to offsets. For size 4, c is 2, so x = -2 is column 0, mirrors to
      // column 3 and gives x = 1.
      EXPECT_TRUE(cellsOf(offsets).count({s - 1 - (o.x + c) - c, o.y})) << s;
    }
  }
  EXPECT_EQ(brushOffsets(roundBrush(17))->size(), 221u);
}

TEST(BrushOffsets, SmallShapesAndHotPixel) {
  EXPECT_EQ(cellsOf(*brushOffsets(roundBrush(3))),
            (std::set<std::pair<int, int>>{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(cellsOf(*brushOffsets(roundBrush(2))),
            (std::set<std::pair<int, int>>{{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}));
  const auto shared = brushOffsets(Brush{"square", 4, 0, 0, {}, "", ""});
  const BrushOffsets& square = *shared;
  ASSERT_EQ(square.size(), 16u);
  // Half of 4 is 2, so offsets run from -2 to 1 on both axes. Front and back pin the top-left cell
  // as first and the bottom-right as last.
  EXPECT_EQ(square.front(), (BrushOffset{-2, -2, std::nullopt}));
  EXPECT_EQ(square.back(), (BrushOffset{1, 1, std::nullopt}));
}

TEST(BrushOffsets, CacheSharesClampedSizes) {
  // Comparing addresses, not contents, shows that the list is reused. Size 200 must be clamped to
  // 64 before the lookup for the second pair to match, and the kind has to be part of the key for
  // the third to differ.
  EXPECT_EQ(brushOffsets(roundBrush(5)).get(), brushOffsets(roundBrush(5)).get());
  EXPECT_EQ(brushOffsets(roundBrush(200)).get(), brushOffsets(roundBrush(64)).get());
  EXPECT_NE(brushOffsets(roundBrush(5)).get(),
            brushOffsets(Brush{"square", 5, 0, 0, {}, "", ""}).get());
}

TEST(BrushOffsets, CustomAndPattern) {
  const Brush colors = customBrush(
      3, 2, {"#ff0000", std::nullopt, "#00ff00", std::nullopt, "#0000ff", std::nullopt}, "colors");
  // The hot pixel is column 1, row 1 (half of 3 and of 2, rounded down). Cell 0 therefore lands at
  // (-1,-1) and cell 4, the blue one, at (0,0); null cells yield no offset.
  EXPECT_EQ(*brushOffsets(colors),
            (BrushOffsets{{-1, -1, "#ff0000"}, {1, -1, "#00ff00"}, {0, 0, "#0000ff"}}));
  Brush mask = colors;
  mask.mode = "mask";
  EXPECT_EQ(*brushOffsets(mask),
            (BrushOffsets{{-1, -1, std::nullopt}, {1, -1, std::nullopt}, {0, 0, std::nullopt}}));
  EXPECT_TRUE(brushOffsets(Brush{"pattern", 1, 0, 0, {}, "", "brush-1"})->empty());
  // Inconsistent records never read past their cells.
  EXPECT_TRUE(brushOffsets(customBrush(64, 64, {"#fff"}, "mask"))->size() == 1);
  // A zero width gives no footprint even though a cell is present.
  EXPECT_TRUE(brushOffsets(customBrush(0, 3, {"#fff"}, "mask"))->empty());
}

struct BrushMessageCase {
  std::string brush;
  std::string message;
};

TEST(ValidateBrush, MessagesInCheckOrder) {
  // Some records break several rules at once, and the expected text shows which check wins: a
  // brush with only null cells and mode "x" is reported for its cells, not its mode. The string
  // "2" prints like a number in 2x2 but is refused for its type.
  const std::vector<BrushMessageCase> cases = {
      {R"({"kind":"pattern","brushId":"brush-1"})",
       "unresolved brush reference: resolve brushId \"brush-1\" to an inline {kind:'custom'} "
       "brush before applying"},
      {R"({"kind":"custom","w":0,"h":3})", "custom brush size must be 1..64 per side, got: 0x3"},
      {R"({"kind":"custom","h":2.5})",
       "custom brush size must be 1..64 per side, got: undefinedx2.5"},
      {R"({"kind":"custom","w":"2","h":2})", "custom brush size must be 1..64 per side, got: 2x2"},
      {R"({"kind":"custom","w":2,"h":2,"cells":[null,null,"#fff"]})",
       "custom brush cells must be w*h entries (4), got: 3"},
      {R"({"kind":"custom","w":2,"h":2,"cells":"abcd"})",
       "custom brush cells must be w*h entries (4), got: string"},
      {R"({"kind":"custom","w":2,"h":2})",
       "custom brush cells must be w*h entries (4), got: undefined"},
      {R"({"kind":"custom","w":1,"h":2,"cells":[null,7]})",
       "custom brush cells must be hex color strings or null (transparent)"},
      {R"({"kind":"custom","w":1,"h":2,"cells":[null,null],"mode":"x"})",
       "custom brush has no opaque cells"},
      {R"({"kind":"custom","w":1,"h":1,"cells":["#fff"],"mode":"x"})",
       "custom brush mode must be 'colors' or 'mask', got: x"},
      {R"({"kind":"custom","w":1,"h":1,"cells":["#fff"]})",
       "custom brush mode must be 'colors' or 'mask', got: undefined"},
      {R"({"kind":"hex"})", "unknown brush kind: hex"},
      {R"([1,2])", "unknown brush kind: undefined"},
      {R"({"kind":"round","size":65})", "brush size must be an integer in 1..64, got: 65"},
      {R"({"kind":"square","size":1e300})", "brush size must be an integer in 1..64, got: 1e+300"},
      {R"({"kind":"square","size":true})", "brush size must be an integer in 1..64, got: true"},
  };
  for (const BrushMessageCase& c : cases) {
    EXPECT_EQ(validateBrush(Json::parse(c.brush)), c.message) << c.brush;
    EXPECT_EQ(parseBrush(Json::parse(c.brush)).error(), c.message) << c.brush;
  }
}

TEST(ParseBrush, ReadsValidBrushes) {
  // 4.0 is a floating-point JSON number, yet it counts as an integer because it has no fraction.
  EXPECT_EQ(parseBrush(Json::parse(R"({"kind":"square","size":4.0})")).value(),
            (Brush{"square", 4, 0, 0, {}, "", ""}));
  const Brush custom = parseBrush(
      Json::parse(R"({"kind":"custom","w":2,"h":1,"cells":[null,"#abc"],"mode":"mask"})")).value();
  EXPECT_EQ(custom, customBrush(2, 1, {std::nullopt, "#abc"}, "mask"));
  EXPECT_FALSE(validateBrush(custom).has_value());
  // Validation refuses size 0 instead of clamping it as the offset lookup does.
  EXPECT_TRUE(validateBrush(roundBrush(0)).has_value());
}

TEST(StampStroke, WalksBetweenPointsEachPixelOnce) {
  // The repeated (3,0) adds nothing, and the corner pixel shared by both segments appears once:
  // four pixels along the row, then two down.
  const auto pixels = stampStroke({{0, 0}, {3, 0}, {3, 0}, {3, 2}}, roundBrush(1));
  std::vector<PixelPoint> xy;
  for (const ColorPixel& p : pixels) {
    EXPECT_FALSE(p.color.has_value());
    xy.push_back({p.x, p.y});
  }
  EXPECT_EQ(xy, (std::vector<PixelPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
  // Both stamps cover the same five cells, so the result is 5, not 10.
  const auto wide = stampStroke({{0, 0}, {0, 0}}, roundBrush(3));
  EXPECT_EQ(wide.size(), 5u);
}

TEST(StampStroke, ColourBrushKeepsFirstPositionAndLastColour) {
  // Left cell red, right cell blue: moving right, each pixel is first covered by the
  // blue cell and then repainted red by the next stamp.
  const Brush brush = customBrush(2, 1, {"#ff0000", "#0000ff"}, "colors");
  // The hot pixel is the right-hand cell, so stamps at x = 0, 1 and 2 cover -1..0, 0..1 and 1..2.
  // No later stamp repaints x = 2, which is why it alone stays blue.
  const auto pixels = stampStroke({{0, 0}, {2, 0}}, brush);
  ASSERT_EQ(pixels.size(), 4u);
  EXPECT_EQ(pixels[0], (ColorPixel{-1, 0, "#ff0000"}));
  EXPECT_EQ(pixels[1], (ColorPixel{0, 0, "#ff0000"}));
  EXPECT_EQ(pixels[2], (ColorPixel{1, 0, "#ff0000"}));
  EXPECT_EQ(pixels[3], (ColorPixel{2, 0, "#0000ff"}));
  // The same footprint as a mask carries no colours.
  Brush mask = brush;
  mask.mode = "mask";
  for (const ColorPixel& p : stampStroke({{0, 0}, {2, 0}}, mask)) EXPECT_FALSE(p.color);
}

TEST(StampStroke, FarStrokesStayInsideTheWindow) {
  // The distance between these ends does not fit in an int, and visiting each point would take
  // billions of steps, so the walk has to be cut to the window.
  const auto pixels = stampStroke({{INT_MIN, 10}, {INT_MAX, 10}, {INT_MIN, 10}},
                                  Brush{"square", 64, 0, 0, {}, "", ""});
  // One pixel per window column in each of the brush's 64 rows; the way back adds none.
  EXPECT_EQ(pixels.size(), static_cast<std::size_t>(kRasterWindowSide) * 64);
  for (const ColorPixel& p : pixels) ASSERT_TRUE(inRasterWindow(p.x, p.y));
  EXPECT_TRUE(stampStroke({}, roundBrush(2)).empty());
  EXPECT_TRUE(stampStroke({{0, 0}}, Brush{"pattern", 1, 0, 0, {}, "", "b"}).empty());
}

}  // namespace
}  // namespace dad
