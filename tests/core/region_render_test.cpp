/*
 * Checks the cutting of a rectangle out of a rendered frame and the planning of one PNG per slice.
 * Clamping is tested on plain rectangles first, since a slice plan reports clamped rectangles. The
 * render tests use a 3 x 2 document in which each pixel has its own colour, so a sampled pixel
 * tells which source pixel it came from. The planning tests then look at file names, skipped
 * slices and name collisions without rendering anything.
 */
#include "editor/core/render/region_render.h"

#include <gtest/gtest.h>

using namespace dad;

namespace {

TEST(RegionRenderClamp, IntersectsWithTheCanvas) {
  struct Case {
    PixelRect rect;
    std::optional<PixelRect> want;
  };
  // The canvas is 4 x 4. The second case covers x -2 to 2 and y -1 to 2, which leaves 2 x 2 at the
  // origin. Right and bottom edges are exclusive, so a rectangle that ends at 0 or starts at 4
  // shares no pixel. The two with huge numbers need their edges summed in a type wider than int.
  const Case cases[] = {
      {{1, 1, 2, 2}, PixelRect{1, 1, 2, 2}},
      {{-2, -1, 4, 3}, PixelRect{0, 0, 2, 2}},
      {{3, 2, 10, 10}, PixelRect{3, 2, 1, 2}},
      {{-5, 0, 5, 4}, std::nullopt},  // touches the left edge only
      {{4, 0, 1, 1}, std::nullopt},
      {{0, 0, 0, 3}, std::nullopt},
      {{0, 0, -3, 3}, std::nullopt},
      {{2147483000, 0, 2000, 1}, std::nullopt},  // x + w beyond int
      {{-2147483647, -2147483647, 2147483647, 2147483647}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Adds the rectangle to any failure message, as the loop would otherwise not show which case
    // failed.
    SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h);
    EXPECT_EQ(clampRectToCanvas(c.rect, 4, 4), c.want);
  }
}

// A 3 x 2 document with one layer whose pixels are palette indices 1..6 in reading order.
Document numberedDoc() {
  Document doc = createDocument(3, 2);
  doc.palette->colors = {0, 0x10203040u, 0x20304050u, 0x30405060u, 0x40506070u, 0x50607080u,
                         0x607080ffu};
  Pixels& px = *getCel(doc, doc.layers[0]->id, doc.frames[0]->id)->pixels;
  // Index 0 is the transparent entry, so numbering starts at 1: the top left pixel is 1, the
  // bottom right is 6. The reference writes straight into the cel's own buffer.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i + 1);
  return doc;
}

// Shifting gives red, green, blue, alpha in that order on any byte order of the machine, matching
// the layout of rgba.
std::vector<std::uint8_t> bytesOf(Color c) {
  return {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
          static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

// Rows follow each other without padding, 4 bytes per pixel. x and y must lie inside the image, as
// nothing here checks them.
std::vector<std::uint8_t> pixelAt(const RenderedImage& img, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
  return {img.rgba.begin() + i, img.rgba.begin() + i + 4};
}

TEST(RegionRender, ScalesTheRegionWithNearestNeighbour) {
  const Document doc = numberedDoc();
  const std::string frame = doc.frames[0]->id;
  // The region holds indices 2, 3 over 5, 6, and each becomes a 2 x 2 block. Output pixel (2, 0)
  // therefore comes from 3 and (0, 2) from 5.
  const RenderedImage img = renderRegion(doc, frame, {1, 0, 2, 2}, 2);
  ASSERT_EQ(img.width, 4);
  ASSERT_EQ(img.height, 4);
  ASSERT_EQ(img.rgba.size(), 64u);
  const auto& colors = doc.palette->colors;
  EXPECT_EQ(pixelAt(img, 0, 0), bytesOf(colors[2]));
  EXPECT_EQ(pixelAt(img, 1, 1), bytesOf(colors[2]));
  EXPECT_EQ(pixelAt(img, 2, 0), bytesOf(colors[3]));
  EXPECT_EQ(pixelAt(img, 3, 3), bytesOf(colors[6]));
  EXPECT_EQ(pixelAt(img, 0, 2), bytesOf(colors[5]));
}

TEST(RegionRender, WholeFrameIgnoresLayerOpacity) {
  Document doc = numberedDoc();
  // If opacity were applied, the opaque entry 6 would come out with an alpha of about a quarter.
  doc.layers[0]->opacity = 0.25;
  const RenderedImage img = renderFrame(doc, doc.frames[0]->id);
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(pixelAt(img, 2, 1), bytesOf(doc.palette->colors[6]));
}

TEST(RegionRender, OutsideTheCanvasIsTransparentAndBadSizesGiveNothing) {
  const Document doc = numberedDoc();
  const std::string frame = doc.frames[0]->id;
  // The region starts one pixel left of the canvas and ends one row below it. Only output (1, 0)
  // meets the canvas, at (0, 1), which holds index 4.
  const RenderedImage img = renderRegion(doc, frame, {-1, 1, 2, 2});
  ASSERT_EQ(img.width, 2);
  EXPECT_EQ(pixelAt(img, 0, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(pixelAt(img, 1, 0), bytesOf(doc.palette->colors[4]));
  EXPECT_EQ(pixelAt(img, 1, 1), (std::vector<std::uint8_t>{0, 0, 0, 0}));

  EXPECT_TRUE(renderRegion(doc, frame, {0, 0, 0, 2}).rgba.empty());
  EXPECT_TRUE(renderRegion(doc, frame, {0, 0, 2, 2}, 0).rgba.empty());
  // The byte count, (2147483647 * 8)^2 * 4, exceeds even 64 bits, so the size has to be rejected
  // before any buffer is allocated.
  EXPECT_TRUE(renderRegion(doc, frame, {0, 0, 2147483647, 2147483647}, 8).rgba.empty());
}

Slice slice(const std::string& name, int x, int y, int w, int h, bool exported = true) {
  return Slice{"s-" + name, name, x, y, w, h, exported};
}

TEST(SlicePngPlanning, PlansClampsAndSkips) {
  Document doc = createDocument(8, 8);
  doc.slices = {slice("head", 2, 2, 4, 4), slice("off", -10, 0, 5, 5), slice("hidden", 0, 0, 2, 2, false),
                slice("edge", 6, 6, 4, 4)};
  const SlicePngPlan plan = planSlicePngs(doc);
  EXPECT_FALSE(plan.collision.has_value());
  // "off" ends at x = -5 and has no pixel on the canvas, so it goes to skipped. "hidden" is not
  // exported and appears in neither list. "edge" is cut from 4 x 4 to the 2 x 2 that fits.
  ASSERT_EQ(plan.items.size(), 2u);
  EXPECT_EQ(plan.items[0].filename, "head.png");
  EXPECT_EQ(plan.items[0].rect, (PixelRect{2, 2, 4, 4}));
  EXPECT_EQ(plan.items[1].slice.name, "edge");
  EXPECT_EQ(plan.items[1].rect, (PixelRect{6, 6, 2, 2}));
  EXPECT_EQ(plan.skipped, std::vector<std::string>{"off"});
}

TEST(SlicePngPlanning, ACollisionPlansNothing) {
  Document doc = createDocument(8, 8);
  doc.slices = {slice("a/b", 0, 0, 2, 2), slice("off", -9, 0, 1, 1), slice("a:b", 2, 2, 2, 2)};
  const SlicePngPlan plan = planSlicePngs(doc);
  EXPECT_TRUE(plan.items.empty());
  EXPECT_TRUE(plan.skipped.empty());
  // Both "/" and ":" become "_" in a file name, so the two slices would write the same file. The
  // text names both slices and the shared file, and even "off" is not listed as skipped.
  EXPECT_EQ(plan.collision, "a/b / a:b \u2192 a_b.png");

  // Letter case counts, and a slice left out of export takes no name.
  doc.slices = {slice("Hero", 0, 0, 1, 1), slice("hero", 0, 0, 1, 1), slice("a:b", 0, 0, 1, 1, false),
                slice("a/b", 0, 0, 1, 1)};
  // Hero.png and hero.png count as different names, and the "a:b" that is not exported leaves
  // a_b.png free for "a/b", which makes three files.
  const SlicePngPlan ok = planSlicePngs(doc);
  EXPECT_FALSE(ok.collision.has_value());
  EXPECT_EQ(ok.items.size(), 3u);
}

}  // namespace
