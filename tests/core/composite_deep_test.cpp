// Hostile nesting: tens of thousands of groups, each inside the one before, composite
// in time linear in the layers and without running out of stack.

#include <gtest/gtest.h>

#include "editor/core/render/clip_masks.h"
#include "editor/core/render/composite.h"
#include "editor/core/render/layer_outlines.h"
#include "editor/core/render/layer_pixels.h"
#include "tests/core/sample_documents.h"

using namespace dad;

namespace {

Pixels rowsOf(const std::string& row, int height) {
  Pixels out;
  for (int y = 0; y < height; ++y)
    for (char c : row) out.push_back(static_cast<std::uint8_t>(c - '0'));
  return out;
}

}  // namespace

TEST(CompositeDeepGroups, ClipOutlineAndVisibilityReachThroughEveryLevel) {
  const int depth = 25000;
  Document doc = samples::nestedGroupsDocument(depth);
  const std::string frame = doc.frames[0]->id;
  // The base under everything, the innermost group's ring around "deep", all of it
  // clipped to the base's left half by the outermost group.
  EXPECT_EQ(flattenIndexed(doc, frame), rowsOf("3211112300000000", 4));
  Pixels rgba = flattenRgbaWithOpacity(doc, frame);
  EXPECT_EQ(rgbaHexAt(rgba, 3), "#ff0000");
  EXPECT_EQ(rgbaHexAt(rgba, 10), "transparent");
  EXPECT_EQ(pickColorAt(doc, frame, 3, 0), "#ff0000");
  EXPECT_EQ(layerOutlines(doc, frame).count("group-" + std::to_string(depth - 1)), 1u);
  ASSERT_TRUE(clippedLayerPixels(doc, "deep", frame));
  EXPECT_EQ(*clippedLayerPixels(doc, "deep", frame), rowsOf("0011110000000000", 4));
  EXPECT_TRUE(isInClippingChain(doc, *doc.layers.back()));
  EXPECT_FALSE(isInClippingChain(doc, *doc.layers.front()));

  // The clip reaches "deep" through every level: moved to the right half it is hidden.
  auto deep = doc.cels.find(celKey("deep", frame));
  ASSERT_TRUE(deep);
  Pixels right = rowsOf("0000000000111100", 4);
  (*deep)->pixels = std::make_shared<Pixels>(right);
  EXPECT_EQ(flattenIndexed(doc, frame), rowsOf("3333333300000000", 4));
  EXPECT_EQ(pickColorAt(doc, frame, 11, 0), "transparent");

  // A hidden group halfway down hides everything below it.
  (*deep)->pixels = std::make_shared<Pixels>(rowsOf("0011110000000000", 4));
  doc.layers[static_cast<std::size_t>(depth / 2)]->visible = false;
  EXPECT_EQ(flattenIndexed(doc, frame), rowsOf("3333333300000000", 4));
  EXPECT_EQ(pickColorAt(doc, frame, 3, 0), "#0000ff");
}

TEST(CompositeDeepGroups, GroupInsideRingClosesAfterTheDeepestLayer) {
  const int depth = 25000;
  Document doc = samples::nestedGroupsDocument(depth);
  const std::string frame = doc.frames[0]->id;
  auto outer = doc.layers[1];
  ASSERT_EQ(outer->id, "group-0");
  outer->clipped = false;
  outer->outline = LayerOutline{2, 1, "horizontal", "inside"};
  doc.layers.back()->outline.reset();  // "deep" has none; drop the innermost ring too
  doc.layers[static_cast<std::size_t>(depth)]->outline.reset();
  CompositeStack stack = layerStackOf(doc, frame);
  // base, deep, then the outer group's inside ring last.
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(*stack[2].pixels, rowsOf("0020020000000000", 4));
  EXPECT_EQ(flattenIndexed(doc, frame), rowsOf("3321123300000000", 4));
}
