// The selection helpers: masks and their run-length form, bounds, selecting by colour,
// set operations and lines.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"
#include "editor/core/model/selection_mask.h"

using namespace dad;

namespace {

CellSet cells(std::vector<PixelPoint> points) { return points; }

TEST(SelectionMaskRle, EncodeAndDecodeRoundTrip) {
  struct Case {
    Pixels mask;
    std::vector<long long> runs;
  };
  const std::vector<Case> cases = {
      {{1, 1, 0}, {0, 2, 1}},
      {{0, 0, 0}, {3}},
      {{0, 1, 0, 1}, {1, 1, 1, 1}},
      {{1, 1, 1}, {0, 3}},
      {{0, 7, 9, 0}, {1, 2, 1}},  // any non-zero byte is selected
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeMaskRle(c.mask), c.runs);
    auto decoded = decodeMaskRle(c.runs, c.mask.size());
    const bool anySelected = encodeMaskRle(c.mask).size() > 1;
    ASSERT_EQ(decoded.has_value(), anySelected);
    if (decoded) {
      for (std::size_t i = 0; i < c.mask.size(); ++i) {
        EXPECT_EQ((*decoded)[i], c.mask[i] ? 1 : 0) << i;
      }
    }
  }
}

TEST(SelectionMaskRle, DecodeRefusals) {
  struct Case {
    const char* runs;
    std::size_t cells;
    std::optional<Pixels> mask;
  };
  const std::vector<Case> cases = {
      {"[0, 0]", 4, std::nullopt},            // nothing selected
      {"[1, 4]", 4, std::nullopt},            // longer than the canvas
      {"[1, 2]", 4, Pixels{0, 1, 1, 0}},      // a short total leaves the rest unselected
      {"[1, -1, 2]", 4, std::nullopt},        // negative
      {"[1, 1.5]", 4, std::nullopt},          // not an integer
      {"[1, \"2\"]", 4, std::nullopt},        // not a number
      {"{\"a\": 1}", 4, std::nullopt},        // not a list
      {"[0, 1e300]", 4, std::nullopt},        // huge run
      {"[]", 4, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeMaskRle(Json::parse(c.runs), c.cells), c.mask) << c.runs;
    EXPECT_EQ(decodeMaskRle(Json::parse(c.runs), c.cells), c.mask) << c.runs;
  }
}

TEST(SelectionMaskBounds, MaskBoundsAndImageBounds) {
  // 4x3 with cells (1,0) and (2,2) set.
  const Pixels mask = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0};
  EXPECT_EQ(maskBounds(viewOf(mask, 4, 3)), (MaskRect{1, 0, 2, 3}));
  EXPECT_EQ(maskBounds(viewOf(Pixels(12, 0), 4, 3)), (MaskRect{0, 0, 0, 0}));
  EXPECT_EQ(imageBounds(viewOf(Pixels(12, 0), 4, 3)), std::nullopt);
  EXPECT_EQ(imageBounds(viewOf(mask, 4, 3)), (MaskRect{1, 0, 2, 3}));
  // Only the pixels the mask allows count.
  const Pixels only = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(imageBounds(viewOf(mask, 4, 3), &only), (MaskRect{2, 2, 1, 1}));
  const Pixels none(12, 0);
  EXPECT_EQ(imageBounds(viewOf(mask, 4, 3), &none), std::nullopt);
}

TEST(SelectionMaskBounds, OffsetMaskMovesAndCuts) {
  // 3x2, cells (0,0) and (2,1).
  const Pixels mask = {1, 0, 0, 0, 0, 1};
  EXPECT_EQ(offsetMask(viewOf(mask, 3, 2), 3, 2), mask);
  EXPECT_EQ(offsetMask(viewOf(mask, 3, 2), 4, 2, 1, 0), (Pixels{0, 1, 0, 0, 0, 0, 0, 1}));
  // (0,0) falls off the left, (2,1) lands at (1,0) of a 2x1 canvas.
  EXPECT_EQ(offsetMask(viewOf(mask, 3, 2), 2, 1, -1, -1), (Pixels{0, 1}));
  EXPECT_EQ(offsetMask(viewOf(mask, 3, 2), 3, 2, 5, 0), std::nullopt);
  EXPECT_EQ(offsetMask(viewOf(mask, 3, 2), 3, 2, -1000000000000LL, 0), std::nullopt);
  EXPECT_EQ(offsetMask(viewOf(Pixels(6, 0), 3, 2), 3, 2), std::nullopt);
}

TEST(SelectionMaskBounds, RowsCelsAndUnion) {
  PixelRows rows(3);
  rows[1] = std::vector<std::optional<int>>{std::nullopt, 4, std::nullopt, 0};
  rows[2] = std::vector<std::optional<int>>{std::nullopt, std::nullopt, std::nullopt, 2};
  EXPECT_EQ(pixelRowsBounds(rows, 4, 3), (MaskRect{1, 1, 3, 2}));
  EXPECT_EQ(pixelRowsBounds(rows, 4, 3, 10, -1), (MaskRect{11, 0, 3, 2}));
  EXPECT_EQ(pixelRowsBounds(PixelRows(2), 4, 3), std::nullopt);

  // Two cels share one image id; counted once. A third, empty cel adds nothing.
  auto a = newCel("L", "F1", std::make_shared<Pixels>(Pixels{1, 0, 0, 0}));
  auto b = newCel("L", "F2", a->pixels);
  b->imageId = a->imageId;
  auto c = newCel("M", "F1", std::make_shared<Pixels>(Pixels{0, 0, 0, 3}));
  auto empty = newCel("N", "F1", std::make_shared<Pixels>(Pixels(4, 0)));
  EXPECT_EQ(celsBounds({a, b, empty}, 2, 2), (MaskRect{0, 0, 1, 1}));
  EXPECT_EQ(celsBounds({a, c}, 2, 2), (MaskRect{0, 0, 2, 2}));
  EXPECT_EQ(celsBounds({empty}, 2, 2), std::nullopt);
  EXPECT_EQ(celsBounds({}, 2, 2), std::nullopt);

  EXPECT_EQ(unionRect(MaskRect{0, 0, 2, 2}, MaskRect{5, -1, 1, 1}), (MaskRect{0, -1, 6, 3}));
  EXPECT_EQ(unionRect(std::nullopt, MaskRect{1, 2, 3, 4}), (MaskRect{1, 2, 3, 4}));
  EXPECT_EQ(unionRect(MaskRect{1, 2, 3, 4}, std::nullopt), (MaskRect{1, 2, 3, 4}));
  EXPECT_EQ(unionRect(std::nullopt, std::nullopt), std::nullopt);
}

// 4x3:
//   1 2 2 1
//   1 1 2 1
//   3 3 3 1
const Pixels kGrid = {1, 2, 2, 1, 1, 1, 2, 1, 3, 3, 3, 1};

TEST(SelectionMaskColour, SelectByIndex) {
  EXPECT_EQ(selectIndex(viewOf(kGrid, 4, 3), 2), cells({{1, 0}, {2, 0}, {2, 1}}));
  EXPECT_EQ(selectIndex(viewOf(kGrid, 4, 3), 9), CellSet{});
  EXPECT_EQ(selectIndices(viewOf(kGrid, 4, 3), {3, 2}),
            cells({{1, 0}, {2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
  EXPECT_EQ(selectIndices(viewOf(kGrid, 4, 3), {}), CellSet{});
  EXPECT_EQ(maskToPointSet(viewOf(Pixels{0, 4, 1, 0}, 2, 2)), cells({{1, 0}, {0, 1}}));
}

TEST(SelectionMaskColour, FloodOrderAndConnectivity) {
  // From (0,0): the region of 1s at the left; (3,*) is not connected without wrap.
  const CellSet left = floodSelect(viewOf(kGrid, 4, 3), 0, 0, WrapAxes{});
  EXPECT_EQ(left, cells({{0, 0}, {0, 1}, {1, 1}}));
  // With wrap on x the left column reaches the right column of the same rows.
  const CellSet wrapped = floodSelect(viewOf(kGrid, 4, 3), 0, 0, WrapAxes{true, false});
  EXPECT_EQ(wrapped.size(), 6u);
  EXPECT_NE(std::find(wrapped.begin(), wrapped.end(), PixelPoint{3, 2}), wrapped.end());
  // Wrap on y alone joins nothing here: (0,0) and (0,2) differ.
  EXPECT_EQ(floodSelect(viewOf(kGrid, 4, 3), 0, 0, WrapAxes{false, true}), left);

  EXPECT_EQ(floodSelect(viewOf(kGrid, 4, 3), -1, 0, WrapAxes{true, true}), CellSet{});
  EXPECT_EQ(floodSelect(viewOf(kGrid, 4, 3), 4, 0, WrapAxes{}), CellSet{});
  EXPECT_EQ(floodSelectIndices(viewOf(kGrid, 4, 3), 0, 0, {2, 3}, WrapAxes{}), CellSet{});
  // Across two indices: 2s and 3s are joined through (2,1)-(2,2).
  EXPECT_EQ(floodSelectIndices(viewOf(kGrid, 4, 3), 1, 0, {2, 3}, WrapAxes{}).size(), 6u);
}

TEST(SelectionMaskColour, SimilarPaletteIndices) {
  const std::vector<Color> palette = {0, packRgba(10, 10, 10), packRgba(10, 10, 10),
                                      packRgba(14, 10, 10), packRgba(200, 0, 0)};
  // Tolerance 0 keeps the index alone even beside an identical colour.
  EXPECT_EQ(similarPaletteIndices(palette, 1, 0), (std::vector<int>{1}));
  EXPECT_EQ(similarPaletteIndices(palette, 1, -3), (std::vector<int>{1}));
  // Distance to 3 is 4/2 = 2.
  EXPECT_EQ(similarPaletteIndices(palette, 1, 2), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(similarPaletteIndices(palette, 1, 1.99), (std::vector<int>{1, 2}));
  // An index beyond the palette reads as transparent black, like index 0.
  EXPECT_EQ(similarPaletteIndices(palette, 9, 0.5), (std::vector<int>{9, 0}));
}

TEST(SelectionMaskSets, CombineModes) {
  const CellSet cur = cells({{0, 0}, {1, 0}, {2, 0}});
  const CellSet next = cells({{2, 0}, {3, 0}});
  struct Case {
    const char* mode;
    std::optional<CellSet> current;
    std::optional<CellSet> result;
  };
  const std::vector<Case> cases = {
      {"new", cur, next},
      {"add", cur, cells({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
      {"add", std::nullopt, next},
      {"subtract", cur, cells({{0, 0}, {1, 0}})},
      {"subtract", cells({{3, 0}}), std::nullopt},  // removing every cell gives nothing
      {"subtract", std::nullopt, std::nullopt},
      {"intersect", cur, cells({{2, 0}})},
      {"intersect", cells({{0, 0}}), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(combineSelection(c.current, next, c.mode), c.result) << c.mode;
  }
  EXPECT_EQ(combineSelection(cur, CellSet{}, "new"), std::nullopt);
}

TEST(SelectionMaskSets, Invert) {
  EXPECT_EQ(invertSelection(std::nullopt, 2, 2), cells({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(invertSelection(cells({{1, 0}, {0, 1}}), 2, 2), cells({{0, 0}, {1, 1}}));
  EXPECT_EQ(invertSelection(cells({{0, 0}, {1, 0}, {0, 1}, {1, 1}}), 2, 2), std::nullopt);
  // Cells outside the canvas do not hide canvas cells.
  EXPECT_EQ(invertSelection(cells({{-1, 0}, {5, 5}}), 1, 1), cells({{0, 0}}));
}

TEST(SelectionMaskLines, Bresenham) {
  EXPECT_EQ(lineCells(0, 0, 3, 1), cells({{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  EXPECT_EQ(lineCells(2, 2, 2, 2), cells({{2, 2}}));
  EXPECT_EQ(lineCells(3, 1, 0, 0), cells({{3, 1}, {2, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(lineCells(0, 0, 0, -2), cells({{0, 0}, {0, -1}, {0, -2}}));
  EXPECT_EQ(lineCells(0, 0, 2, 2), cells({{0, 0}, {1, 1}, {2, 2}}));
}

}  // namespace
