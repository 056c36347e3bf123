// Reference images between windows, files and agents: PNG text, reduction, the saved
// `floats` list and the agents' set and get on the active tab's underlay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/core/values/base64.h"
#include "editor/formats/export/png_codec.h"
#include "editor/state/canvas/reference_images.h"

namespace dad {
namespace {

// A flat colour survives any averaging, so the reduction checks below can name exact bytes without
// knowing how pixels are sampled.
FloatImage solid(int w, int h, std::uint8_t alpha = 255) {
  FloatImage image{w, h, {}};
  for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {0x20, 0x40, 0x60, alpha});
  return image;
}

std::string pngText(const FloatImage& image) { return encodePngBase64(image); }

TEST(ReferenceImages, PngTextRoundTripsAndRefusesDataUrls) {
  const FloatImage image = solid(3, 2, 128);
  const auto back = decodePngBase64(pngText(image));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->rgba, image.rgba);
  // The text after the prefix is the one accepted above, so the prefix alone causes the refusal.
  // The last case is valid base64 whose bytes are no PNG, so both decoding steps have to fail
  // cleanly into an empty result.
  EXPECT_FALSE(decodePngBase64("data:image/png;base64," + pngText(image)));
  EXPECT_FALSE(decodePngBase64(""));
  EXPECT_FALSE(decodePngBase64(base64Encode(std::string_view("not a png"))));
}

TEST(ReferenceImages, DownscaleKeepsTheLongerSideWithinTheLimit) {
  const FloatImage big = solid(300, 100);
  const FloatImage small = downscaleForFloat(big, 64);
  EXPECT_EQ(small.width, 64);
  // The sides shrink by one factor: 100 * 64 / 300 is 21.33, which comes out as 21.
  EXPECT_EQ(small.height, 21);
  EXPECT_EQ(small.rgba[0], 0x20);
  EXPECT_EQ(small.rgba[3], 255);
  const FloatImage sliver = downscaleForFloat(solid(1000, 1), 10, false);
  EXPECT_EQ(sliver.height, 1);  // never below one pixel
  // A limit equal to the longer side leaves the width as it is.
  EXPECT_EQ(downscaleForFloat(big, 300).width, 300);
}

TEST(ReferenceImages, AgentsSetAndGetTheUnderlay) {
  FloatList list;
  // A number where the PNG text belongs throws just as undecodable text does. The get after both
  // failures finds nothing, so a refused call leaves no reference behind.
  const Json bad = nlohmann::ordered_json{{"png", 5}};
  EXPECT_THROW(setMcpReference(list, "tab-1", 32, 32, bad), std::runtime_error);
  try {
    setMcpReference(list, "tab-1", 32, 32, {{"png", "data:image/png;base64," + pngText(solid(2, 2))}});
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "could not decode png (expect base64 PNG, no data: prefix)");
  }
  EXPECT_EQ(getMcpReference(list, "tab-1", 1024), std::nullopt);
  // The opacity of 2 is clamped to 1. With a scale of 2 the 8 pixel image covers 16 of the
  // canvas's 32 columns, so centring puts x at (32 - 16) / 2 = 8.
  const Json placed = setMcpReference(list, "tab-1", 32, 16, {{"png", pngText(solid(8, 8))}, {"opacity", 2}, {"above", 1}});
  EXPECT_EQ(placed["placed"]["opacity"], 1);
  EXPECT_EQ(placed["placed"]["above"], false);  // only exactly true counts
  EXPECT_EQ(placed["placed"]["scale"], 2);      // fitted: min(32 / 8, 16 / 8)
  EXPECT_EQ(placed["placed"]["x"], 8);
  EXPECT_EQ(placed["imageWidth"], 8);
  const auto summary = referenceSummary(list, "tab-1");
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->name, "reference");
  EXPECT_EQ(referenceSummary(list, "tab-2"), std::nullopt);
  const auto view = underlayView(list, "tab-1");
  ASSERT_TRUE(view);
  // The view gives the drawn width, 8 * 2, while `imageWidth` above stays the source's own 8.
  EXPECT_EQ(view->w, 16);
  EXPECT_EQ(view->opacity, 1);
  list.patchPlacement(list.records().back().id, {.visible = false});
  EXPECT_FALSE(underlayView(list, "tab-1"));  // hidden: nothing to draw
  // Hiding stops the drawing only: the agent still gets the picture, reduced to the limit of 4,
  // with the source width of 8 beside it.
  const auto got = getMcpReference(list, "tab-1", 4);
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)["width"], 4);
  EXPECT_EQ((*got)["imageWidth"], 8);
  EXPECT_TRUE(decodePngBase64((*got)["png"].get<std::string>()));
  EXPECT_EQ(setMcpReference(list, "tab-1", 32, 16, {{"png", nullptr}}), (Json{{"removed", true}}));
  EXPECT_TRUE(list.records().empty());  // an agent's reference goes with its placement
  // Removing twice is no error; the second call just reports that nothing was there.
  EXPECT_EQ(setMcpReference(list, "tab-1", 32, 16, {{"png", nullptr}}), (Json{{"removed", false}}));
}

TEST(ReferenceImages, WindowsRoundTripThroughTheFile) {
  Document doc = createDocument(16, 16);
  doc.terrains.push_back(Terrain{});
  doc.terrains.back().id = "terrain-a";
  FloatList list;
  // An x of 5000 lies far right of the 800 wide stage the file is opened on below, which leaves
  // the window's left edge at 752, 48 short of the stage's end.
  DocFloatSpec spec = docFloatAt("tab-1", 5000, 40, 3);
  spec.sync = false;
  spec.view = ViewBox{64, 48};
  const std::string preview = list.addFloat(spec);
  list.setFloatVariant(preview, "");  // the base palette
  list.rotateFloat(preview, 1);
  const std::string image = list.addImageFloat("tab-1", "ref", std::make_shared<FloatImage>(solid(2, 2)), 1, 2, 1);
  list.placeFloat(image, PlacedImage{1, 2, 3, 0.5, false, true, true});
  list.addTerrainFloat("tab-1", "terrain-a", 0, 0, 2);
  list.addTerrainFloat("tab-1", "terrain-gone", 0, 0, 2);  // no such terrain: left out
  list.addFloat(docFloatAt("tab-2", 0, 0, 1));              // another tab's
  const Json file = {{"floats", floatsFileJson(list, "tab-1", doc)}};
  // Five windows were added; the missing terrain and the other tab's window drop out. The three
  // left keep the order they were added in, which the indexes below rely on.
  ASSERT_EQ(file["floats"].size(), 3u);
  const std::vector<FloatWindow> back = floatsFromFile(file, doc, 800, 600);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].kind, FloatKind::Doc);
  EXPECT_EQ(back[0].x, 752);  // pulled into the stage
  EXPECT_EQ(back[0].sync, false);
  EXPECT_EQ(back[0].viewW, 64);
  EXPECT_EQ(back[0].variantId, "");
  EXPECT_EQ(back[0].rot, 1);
  EXPECT_EQ(back[1].kind, FloatKind::Image);
  ASSERT_TRUE(back[1].source);
  // Compared by bytes, since the image was rebuilt from its saved text and is a new object.
  EXPECT_EQ(back[1].source->rgba, solid(2, 2).rgba);
  EXPECT_EQ(back[1].placed, (PlacedImage{1, 2, 3, 0.5, false, true, true}));
  EXPECT_EQ(back[2].terrainId, "terrain-a");
  // A tab without windows gives null, not an empty list.
  EXPECT_TRUE(floatsFileJson(list, "tab-9", doc).is_null());
  doc.terrains.clear();  // the saved terrain is gone by the time the file opens
  EXPECT_EQ(floatsFromFile(file, doc, 800, 600).size(), 2u);
}

}  // namespace
}  // namespace dad
