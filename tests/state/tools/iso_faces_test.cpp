#include "editor/state/tools/iso_faces.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/core/colour/color.h"

using namespace dad;

namespace {

// Transparent, then dark, mid and light greys, red and green.
const std::vector<Color> kColors = {0,
                                    parseColor("#202020"),
                                    parseColor("#808080"),
                                    parseColor("#e0e0e0"),
                                    parseColor("#ff0000"),
                                    parseColor("#00ff00")};

std::vector<Ramp> ramps(std::vector<std::vector<int>> lists) {
  std::vector<Ramp> out;
  for (auto& indices : lists)
    out.push_back({"ramp-" + std::to_string(out.size()), "", indices, std::nullopt});
  return out;
}

}  // namespace

TEST(IsoFaces, LeftTakesTheLighterNeighbourAndRightTheDarker) {
  struct Case {
    std::vector<std::vector<int>> lists;
    int index;
    IsoFaceIndices expected;
  };
  const Case cases[] = {
      // A ramp that gets lighter: its first entry repeats on the dark side.
      {{{1, 2, 3}}, 1, {1, 2, 1}},
      {{{1, 2, 3}}, 2, {2, 3, 1}},
      {{{1, 2, 3}}, 3, {3, 3, 2}},
      // The same colours in a ramp that gets darker.
      {{{3, 2, 1}}, 2, {2, 3, 1}},
      {{{3, 2, 1}}, 3, {3, 3, 2}},
      // The first ramp holding the index decides.
      {{{4, 5}, {1, 2, 3}}, 2, {2, 3, 1}},
      {{{1, 2, 3}, {3, 2, 1}}, 1, {1, 2, 1}},
  };
  for (const auto& c : cases) {
    auto faces = isoFacesFromRamp(ramps(c.lists), kColors, c.index);
    ASSERT_TRUE(faces) << c.index;
    EXPECT_EQ(*faces, c.expected) << c.index;
  }
}

TEST(IsoFaces, NothingWithoutARampOfTwoEntriesForTheIndex) {
  EXPECT_EQ(isoFacesFromRamp(ramps({{1, 2, 3}}), kColors, 0), std::nullopt);
  EXPECT_EQ(isoFacesFromRamp(ramps({{1, 2, 3}}), kColors, -1), std::nullopt);
  EXPECT_EQ(isoFacesFromRamp(ramps({{1, 2, 3}}), kColors, 4), std::nullopt);
  EXPECT_EQ(isoFacesFromRamp({}, kColors, 1), std::nullopt);
  // A one-entry ramp ends the search even when a later ramp holds the index.
  EXPECT_EQ(isoFacesFromRamp(ramps({{4}, {4, 5}}), kColors, 4), std::nullopt);
}
