/*
 * Tests encodeDocumentGif and the baking of colour cycles by reading the written bytes back and
 * comparing frames, tables and delays. Small documents are built in memory, encoded and passed to
 * giflib through decode; scaledFrame works out the expected pixels from the document's own
 * composite. The last test also sends files through ImageMagick and gifsicle, and so needs both
 * programs and a writable /tmp. Cels are keyed by layer id and frame id together, so the layer id
 * L must be the same in the layer and in its cel keys.
 */
#include "editor/formats/export/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "editor/core/colour/color.h"
#include "editor/core/render/composite.h"
#include "tests/formats/gif_decode.h"

namespace dad {
namespace gif_writer_test {

using gif_test::decode;
using gif_test::DecodedGif;
using gif_test::Rgb;
namespace fs = std::filesystem;

// A 2 x 1 document with one frame per duration in ms and a palette of six colours, index 0 being
// fully transparent. An empty ramp adds no colour cycle; otherwise the listed palette indices
// rotate one step every stepMs.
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
  // The animation lasts 200 ms and the cycle 3 x 50 = 150 ms, so both first line up again after
  // 600 ms. A cut at each 50 ms gives twelve frames, two in a row for each document frame: i = 5
  // gives (5 / 2) % 2 = 0, the first one again.
  ASSERT_TRUE(bake);
  EXPECT_EQ(bake->totalMs, 600);
  ASSERT_EQ(bake->frames.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(bake->frames[i].delayMs, 50);
    EXPECT_EQ(bake->frames[i].frameId, doc.frames[(i / 2) % 2]->id) << i;
  }
  EXPECT_NE(bake->frames[0].colors, bake->frames[1].colors);
  EXPECT_EQ(bake->frames[0].colors, bake->frames[3].colors) << "three steps come round again";

  // The loop is 120 ms, the common multiple of 30 and 40. Changes fall at 15, 20, 30, 40, 45, 60
  // and so on; in whole hundredths of a second 15 becomes 20 and 45 becomes 50. Changes that land
  // on the same time merge, which leaves 20, 30, 40, 50, 60 and the same again up to 120, so the
  // ten delays still add up to 120.
  auto fine = bakeColorCycles(animated({15, 15}, {1, 2}, 20));
  ASSERT_TRUE(fine);
  std::vector<int> delays;
  for (const auto& f : fine->frames) delays.push_back(f.delayMs);
  EXPECT_EQ(delays, (std::vector<int>{20, 10, 10, 10, 10, 20, 10, 10, 10, 10}));

  // 1003 shares no factor with 5 x 20 = 100, so the loop would last 100300 ms and comes back
  // capped, without frames. Four steps give 80240 ms, which is within the limit. With no ramp
  // there is nothing to bake and the result is empty.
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
  std::vector<std::uint8_t> bytes = encodeDocumentGif(doc).value();
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
  EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("NETSCAPE2.0"), std::string::npos);
  DecodedGif gif = decode(bytes);
  // GIF tables have a power of two entries, so six palette colours take a table of 8.
  EXPECT_EQ(gif.globalColors, 8);
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].pixels, (std::vector<std::uint8_t>{1, 5}));
  EXPECT_EQ(gif.frames[0].delay, 10);
  // Delays are stored in whole hundredths of a second: 33.4 ms becomes 3.
  EXPECT_EQ(gif.frames[1].delay, 3);
  EXPECT_EQ(gif.frames[0].transparent, 0);
  EXPECT_EQ(gif.frames[0].disposal, DISPOSE_BACKGROUND);
  EXPECT_EQ(gif.frames[0].localColors, 0);
  EXPECT_EQ(gif.frames[1].localColors, 8);

  // The low byte of a colour is its alpha. GIF pixels are either opaque or transparent, so at
  // alpha 100 index 5 is written as the transparent 0, while at 200 it stays 5.
  doc.palette->colors[5] = (doc.palette->colors[5] & 0xffffff00) | 100;
  EXPECT_EQ(decode(encodeDocumentGif(doc).value()).frames[0].pixels, (std::vector<std::uint8_t>{1, 0}));
  doc.palette->colors[5] = (doc.palette->colors[5] & 0xffffff00) | 200;
  EXPECT_EQ(decode(encodeDocumentGif(doc).value()).frames[0].pixels, (std::vector<std::uint8_t>{1, 5}));

  doc.palette->colors.resize(5);  // index 5 is now past the palette
  EXPECT_EQ(decode(encodeDocumentGif(doc).value()).frames[0].pixels, (std::vector<std::uint8_t>{1, 0}));
  doc.palette->colors.push_back(parseColor("#000000"));

  GifOptions some;
  // The ids are given in reverse, yet the first frame out is the document's first: the list
  // selects frames and does not order them. Scale 2.5 counts as 2, which makes 2 x 1 pixels into 4
  // x 2.
  some.frameIds = std::vector<std::string>{doc.frames[1]->id, doc.frames[0]->id};
  some.scale = 2.5;
  DecodedGif scaled = decode(encodeDocumentGif(doc, some).value());
  EXPECT_EQ(scaled.width, 4);
  ASSERT_EQ(scaled.frames.size(), 2u);
  EXPECT_EQ(scaled.frames[0].pixels, (std::vector<std::uint8_t>{1, 1, 5, 5, 1, 1, 5, 5}));

  // An empty list is not the same as no list, which means all frames. It gives a single byte, the
  // GIF trailer.
  GifOptions none;
  none.frameIds = std::vector<std::string>{};
  EXPECT_EQ(encodeDocumentGif(doc, none).value(), (std::vector<std::uint8_t>{0x3B}));
}

TEST(GifWriter, DelaysStopAtTheLongestTheFormatHolds) {
  // 655350 ms is 65535 hundredths, the largest 16-bit delay, and passes unchanged. 1e96 is beyond
  // the integer types, so it has to be limited before it is converted.
  Document doc = animated({655350, 1e96}, {}, 0);
  DecodedGif gif = decode(encodeDocumentGif(doc).value());
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay, 65535);
  EXPECT_EQ(gif.frames[1].delay, 65535);
}

TEST(GifWriter, TinyPalettesGetTwoEntries) {
  // The smallest table GIF can describe has two entries, so a single colour is padded.
  EXPECT_EQ(gifPaletteTriples({0}).size(), 2u);
  Document doc = createDocument(1, 1);
  doc.palette->colors = {0};
  EXPECT_EQ(decode(encodeDocumentGif(doc).value()).globalColors, 2);
}

TEST(GifWriter, BakedFramesKeepTheSelection) {
  Document doc = animated({100, 100}, {1, 2, 3}, 50);
  GifOptions bake;
  bake.bakeCycles = true;
  EXPECT_EQ(decode(encodeDocumentGif(doc, bake).value()).frames.size(), 12u);
  // Six of the twelve baked frames show the first document frame, so selecting it gives six.
  bake.frameIds = std::vector<std::string>{doc.frames[0]->id};
  EXPECT_EQ(decode(encodeDocumentGif(doc, bake).value()).frames.size(), 6u);
}


// One layer with a cel of the given pixels on every frame, 100 ms each.
Document documentOf(int width, int height, std::vector<Color> palette, const std::vector<Pixels>& frames) {
  Document doc = createDocument(width, height);
  doc.palette->colors = std::move(palette);
  doc.frames.clear();
  doc.cels = CelMap();
  auto layer = std::make_shared<Layer>();
  layer->id = "L";
  doc.layers = {layer};
  for (const Pixels& px : frames) {
    auto f = std::make_shared<Frame>();
    f->id = newId("frame");
    doc.frames.push_back(f);
    doc.cels.set(celKey("L", f->id), newCel("L", f->id, std::make_shared<Pixels>(px)));
  }
  return doc;
}

std::vector<Color> greys(int n) {
  std::vector<Color> out{0};
  // Colours are RGBA from the high byte down: i = 3 gives 0x030303ff. n may go up to 256, where
  // the last grey is 255 in each channel.
  for (int i = 1; i < n; ++i) out.push_back(static_cast<Color>(i) * 0x01010100u | 0xff);
  return out;
}

Pixels noise(std::size_t n, int colours, unsigned seed) {
  std::mt19937 rng(seed);
  Pixels out(n);
  for (auto& v : out) v = static_cast<std::uint8_t>(rng() % static_cast<unsigned>(colours));
  return out;
}

// Diagonal stripes 4 pixels wide in a disc, index 0 around it.
Pixels stripedDisc(int width, int height, int shift, int colours) {
  Pixels out(static_cast<std::size_t>(width) * height);
  // Inside the disc the index runs from 1 to colours - 1, so 0 is left to the surroundings.
  // colours must be at least 2, or the remainder would divide by zero.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x - width / 2 - shift) * (x - width / 2 - shift) + (y - height / 2) * (y - height / 2) < height * height / 5)
        out[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(1 + (x / 4 + y / 4 + shift) % (colours - 1));
  return out;
}

// What a frame of the file must show: the composite's indices, each repeated scale x scale.
Pixels scaledFrame(const Document& doc, const std::string& frameId, int scale) {
  const Pixels px = flattenIndexed(doc, frameId);
  const int w = doc.width * scale;
  Pixels out(px.size() * static_cast<std::size_t>(scale * scale));
  // Row and column in the scaled picture are each divided by the scale. For width 37 and scale 3,
  // w is 111: i = 335 is row 3, column 2, which comes from row 1, column 0, or px[37].
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = px[(i / static_cast<std::size_t>(w) / static_cast<std::size_t>(scale)) * static_cast<std::size_t>(doc.width) +
                i % static_cast<std::size_t>(w) / static_cast<std::size_t>(scale)];
  return out;
}

TEST(GifWriter, ScaledAnimationDecodesToItsFramesAndTables) {
  std::vector<Pixels> frames;
  for (int f = 0; f < 3; ++f) frames.push_back(stripedDisc(37, 23, f, 20));
  frames.push_back(noise(37 * 23, 20, 9));
  Document doc = documentOf(37, 23, greys(20), frames);
  GifOptions options;
  options.scale = 3;
  DecodedGif gif = decode(encodeDocumentGif(doc, options).value());
  EXPECT_EQ(gif.width, 111);
  EXPECT_EQ(gif.height, 69);
  // 20 colours are padded with black up to 32 entries, the next power of two.
  std::vector<Rgb> table(32, Rgb{0, 0, 0});
  for (int i = 0; i < 20; ++i) table[static_cast<std::size_t>(i)] = gifPaletteTriples(doc.palette->colors)[static_cast<std::size_t>(i)];
  EXPECT_EQ(gif.global, table);
  ASSERT_EQ(gif.frames.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(gif.frames[i].pixels, scaledFrame(doc, doc.frames[i]->id, 3)) << "frame " << i;
    EXPECT_EQ(gif.frames[i].colors, table) << "frame " << i;
    EXPECT_EQ(gif.frames[i].localColors, i == 0 ? 0 : 32) << "frame " << i;
    EXPECT_EQ(gif.frames[i].delay, 10);
  }
}

// A frame as RGBA, transparent where the index is the transparent one.
std::vector<std::uint8_t> rgbaOf(const Pixels& px, const std::vector<Rgb>& colors, int transparent) {
  std::vector<std::uint8_t> out;
  for (std::uint8_t p : px) {
    // An index past the table counts as black. transparent is -1 when the frame names none, which
    // equals no byte, so the pixels are then all opaque.
    const Rgb c = p < colors.size() ? colors[p] : Rgb{0, 0, 0};
    if (p == transparent)
      out.insert(out.end(), {0, 0, 0, 0});
    else
      out.insert(out.end(), {c[0], c[1], c[2], 255});
  }
  return out;
}

// The colour under a fully transparent pixel has no meaning and may differ between programs, so it
// is set to zero, as rgbaOf writes it.
std::vector<std::uint8_t> transparentBlack(std::vector<std::uint8_t> rgba) {
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i + 3] == 0) rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
  return rgba;
}

struct OutsideCase {
  std::string name;
  Document doc;
  GifOptions options;
};

std::vector<OutsideCase> outsideCases() {
  std::vector<Pixels> discs;
  for (int f = 0; f < 4; ++f) discs.push_back(stripedDisc(120, 90, 2 * f, 16));
  Pixels runs;  // flat runs over 256 colours, long enough to fill the table again and again
  std::mt19937 rng(5);
  while (runs.size() < 256 * 256) runs.insert(runs.end(), 1 + rng() % 40, static_cast<std::uint8_t>(1 + rng() % 255));
  runs.resize(256 * 256);
  GifOptions twice, baked;
  twice.scale = 2;
  baked.bakeCycles = true;
  Document cycling = animated({100, 100}, {1, 2, 3}, 50);
  auto layer = std::make_shared<Layer>();
  layer->id = "L";
  cycling.layers = {layer};
  cycling.cels = CelMap();
  for (const FrameP& f : cycling.frames)
    cycling.cels.set(celKey("L", f->id), newCel("L", f->id, std::make_shared<Pixels>(Pixels{1, 3})));
  return {
      {"striped discs at scale 2", documentOf(120, 90, greys(16), discs), twice},
      {"noise over 256 colours", documentOf(300, 200, greys(256), {noise(300 * 200, 256, 1)}), {}},
      {"five colours of 256", documentOf(64, 64, greys(256), {stripedDisc(64, 64, 0, 5)}), {}},
      {"flat runs over 256 colours", documentOf(256, 256, greys(256), {runs}), {}},
      // ImageMagick's policy here refuses images over 16K wide.
      {"one colour, 16000 wide", documentOf(16000, 1, greys(4), {Pixels(16000, 3)}), {}},
      {"one pixel", documentOf(1, 1, greys(2), {Pixels{1}}), {}},
      {"baked colour cycles", cycling, baked},
  };
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::vector<std::uint8_t> slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ImageMagick must show every frame in the colours giflib reads; gifsicle must read the
// same frames (turning them half round makes it decode and encode every one).
TEST(GifWriter, ImageMagickAndGifsicleReadWhatGiflibReads) {
  // mkdtemp writes the chosen name over the X characters, so the pattern has to be an array that
  // can be changed.
  char pattern[] = "/tmp/dad-gif-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  for (OutsideCase& c : outsideCases()) {
    const std::vector<std::uint8_t> bytes = encodeDocumentGif(c.doc, c.options).value();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before convert opens it.
    std::ofstream(dir / "ours.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const DecodedGif gif = decode(bytes);
    ASSERT_FALSE(gif.frames.empty()) << c.name;
    std::vector<std::uint8_t> shown, turned;
    for (const auto& f : gif.frames) {
      const std::vector<std::uint8_t> rgba = rgbaOf(f.pixels, f.colors, f.transparent);
      shown.insert(shown.end(), rgba.begin(), rgba.end());
      // A half turn moves pixel i of n to n - 1 - i, so reversing the pixels gives the frame
      // expected from gifsicle.
      const Pixels reversed(f.pixels.rbegin(), f.pixels.rend());
      const std::vector<std::uint8_t> back = rgbaOf(reversed, f.colors, f.transparent);
      turned.insert(turned.end(), back.begin(), back.end());
    }
    const std::string d = dir.string();
    ASSERT_TRUE(run("/usr/bin/convert " + d + "/ours.gif rgba:" + d + "/magick.rgba")) << c.name;
    EXPECT_TRUE(transparentBlack(slurp(dir / "magick.rgba")) == shown) << c.name << ": ImageMagick";
    ASSERT_TRUE(run("gifsicle --no-warnings --rotate-180 " + d + "/ours.gif -o " + d + "/turned.gif")) << c.name;
    const DecodedGif back = decode(slurp(dir / "turned.gif"));
    std::vector<std::uint8_t> read;
    // Compares colours and not indices, because gifsicle is free to renumber the tables.
    for (const auto& f : back.frames) {
      const std::vector<std::uint8_t> rgba = rgbaOf(f.pixels, f.colors, f.transparent);
      read.insert(read.end(), rgba.begin(), rgba.end());
    }
    EXPECT_TRUE(read == turned) << c.name << ": gifsicle";
  }
  fs::remove_all(dir);
}

}  // namespace gif_writer_test
}  // namespace dad
