#include "editor/formats/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "editor/core/color.h"

namespace dad {
namespace {

struct DecodedFrame {
  std::vector<std::uint8_t> pixels;
  int delay = 0;  // hundredths
  int transparent = -1;
  int disposal = -1;
  int localColors = 0;  // 0: the global table
};

struct DecodedGif {
  int width = 0, height = 0, globalColors = 0;
  std::vector<std::array<std::uint8_t, 3>> global;
  std::vector<DecodedFrame> frames;
};

struct Reader {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};

int readBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, take);
  r->at += take;
  return static_cast<int>(take);
}

DecodedGif decode(const std::vector<std::uint8_t>& bytes) {
  Reader reader{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readBytes, &error);
  DecodedGif out;
  if (!gif || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "not a readable GIF";
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  if (gif->SColorMap) {
    out.globalColors = gif->SColorMap->ColorCount;
    for (int i = 0; i < out.globalColors; ++i) {
      const GifColorType& c = gif->SColorMap->Colors[i];
      out.global.push_back({c.Red, c.Green, c.Blue});
    }
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    DecodedFrame f;
    f.pixels.assign(image.RasterBits, image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
    GraphicsControlBlock gcb;
    if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
      f.delay = gcb.DelayTime;
      f.transparent = gcb.TransparentColor;
      f.disposal = gcb.DisposalMode;
    }
    if (image.ImageDesc.ColorMap) f.localColors = image.ImageDesc.ColorMap->ColorCount;
    out.frames.push_back(std::move(f));
  }
  DGifCloseFile(gif, &error);
  return out;
}

Document animated(std::vector<double> durations, std::vector<int> ramp, int stepMs) {
  Document doc = createDocument(2, 1);
  doc.frames.clear();
  for (double d : durations) {
    auto f = std::make_shared<Frame>();
    f->id = newId("frame");
    f->durationMs = d;
    doc.frames.push_back(f);
  }
  doc.palette->colors = {0, parseColor("#ff0000"), parseColor("#00ff00"), parseColor("#0000ff"),
                         parseColor("#ffffff"), parseColor("#000000")};
  if (!ramp.empty()) doc.ramps.push_back(Ramp{"ramp-1", "r", ramp, RampCycle{true, stepMs, "forward"}});
  return doc;
}

TEST(GifWriter, BakesColourCyclesOnRoundedBoundaries) {
  Document doc = animated({100, 100}, {1, 2, 3}, 50);
  auto bake = bakeColorCycles(doc);
  ASSERT_TRUE(bake);
  EXPECT_EQ(bake->totalMs, 600);
  ASSERT_EQ(bake->frames.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(bake->frames[i].delayMs, 50);
    EXPECT_EQ(bake->frames[i].frameId, doc.frames[(i / 2) % 2]->id) << i;
  }
  EXPECT_NE(bake->frames[0].colors, bake->frames[1].colors);
  EXPECT_EQ(bake->frames[0].colors, bake->frames[3].colors) << "three steps come round again";

  auto fine = bakeColorCycles(animated({15, 15}, {1, 2}, 20));
  ASSERT_TRUE(fine);
  std::vector<int> delays;
  for (const auto& f : fine->frames) delays.push_back(f.delayMs);
  EXPECT_EQ(delays, (std::vector<int>{20, 10, 10, 10, 10, 20, 10, 10, 10, 10}));

  auto capped = bakeColorCycles(animated({1003}, {1, 2, 3, 4, 5}, 20));
  ASSERT_TRUE(capped);
  EXPECT_TRUE(capped->capped);
  EXPECT_TRUE(capped->frames.empty());
  EXPECT_FALSE(bakeColorCycles(animated({1003}, {1, 2, 3, 4}, 20))->capped);
  EXPECT_FALSE(bakeColorCycles(animated({100}, {}, 20)));
}

TEST(GifWriter, FramesTablesTransparencyAndLooping) {
  Document doc = animated({100, 33.4}, {}, 0);
  auto layer = std::make_shared<Layer>();
  layer->id = "L";
  doc.layers = {layer};
  doc.cels = CelMap();
  doc.cels.set(celKey("L", doc.frames[0]->id), newCel("L", doc.frames[0]->id, std::make_shared<Pixels>(Pixels{1, 5})));
  doc.cels.set(celKey("L", doc.frames[1]->id), newCel("L", doc.frames[1]->id, std::make_shared<Pixels>(Pixels{2, 0})));
  std::vector<std::uint8_t> bytes = encodeDocumentGif(doc);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("NETSCAPE2.0"), std::string::npos);
  DecodedGif gif = decode(bytes);
  EXPECT_EQ(gif.globalColors, 8);
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].pixels, (std::vector<std::uint8_t>{1, 5}));
  EXPECT_EQ(gif.frames[0].delay, 10);
  EXPECT_EQ(gif.frames[1].delay, 3);
  EXPECT_EQ(gif.frames[0].transparent, 0);
  EXPECT_EQ(gif.frames[0].disposal, DISPOSE_BACKGROUND);
  EXPECT_EQ(gif.frames[0].localColors, 0);
  EXPECT_EQ(gif.frames[1].localColors, 8);

  doc.palette->colors[5] = (doc.palette->colors[5] & 0xffffff00) | 100;
  EXPECT_EQ(decode(encodeDocumentGif(doc)).frames[0].pixels, (std::vector<std::uint8_t>{1, 0}));
  doc.palette->colors[5] = (doc.palette->colors[5] & 0xffffff00) | 200;
  EXPECT_EQ(decode(encodeDocumentGif(doc)).frames[0].pixels, (std::vector<std::uint8_t>{1, 5}));

  doc.palette->colors.resize(5);  // index 5 is now past the palette
  EXPECT_EQ(decode(encodeDocumentGif(doc)).frames[0].pixels, (std::vector<std::uint8_t>{1, 0}));
  doc.palette->colors.push_back(parseColor("#000000"));

  GifOptions some;
  some.frameIds = std::vector<std::string>{doc.frames[1]->id, doc.frames[0]->id};
  some.scale = 2.5;
  DecodedGif scaled = decode(encodeDocumentGif(doc, some));
  EXPECT_EQ(scaled.width, 4);
  ASSERT_EQ(scaled.frames.size(), 2u);
  EXPECT_EQ(scaled.frames[0].pixels, (std::vector<std::uint8_t>{1, 1, 5, 5, 1, 1, 5, 5}));

  GifOptions none;
  none.frameIds = std::vector<std::string>{};
  EXPECT_EQ(encodeDocumentGif(doc, none), (std::vector<std::uint8_t>{0x3B}));
}

TEST(GifWriter, DelaysStopAtTheLongestTheFormatHolds) {
  Document doc = animated({655350, 1e96}, {}, 0);
  DecodedGif gif = decode(encodeDocumentGif(doc));
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay, 65535);
  EXPECT_EQ(gif.frames[1].delay, 65535);
}

TEST(GifWriter, TinyPalettesGetTwoEntries) {
  EXPECT_EQ(gifPaletteTriples({0}).size(), 2u);
  Document doc = createDocument(1, 1);
  doc.palette->colors = {0};
  EXPECT_EQ(decode(encodeDocumentGif(doc)).globalColors, 2);
}

TEST(GifWriter, BakedFramesKeepTheSelection) {
  Document doc = animated({100, 100}, {1, 2, 3}, 50);
  GifOptions bake;
  bake.bakeCycles = true;
  EXPECT_EQ(decode(encodeDocumentGif(doc, bake)).frames.size(), 12u);
  bake.frameIds = std::vector<std::string>{doc.frames[0]->id};
  EXPECT_EQ(decode(encodeDocumentGif(doc, bake)).frames.size(), 6u);
}

}  // namespace
}  // namespace dad
