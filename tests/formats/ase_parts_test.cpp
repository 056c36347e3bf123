// Parts in Aseprite files: the format has none, so every placement is written as a plain
// image layer holding the part's pixels, whatever export mode the part asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/formats/aseprite/ase_reader.h"
#include "editor/formats/aseprite/ase_writer.h"
#include "tests/support/document_builder.h"

namespace dad::ase {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Colours are packed as red, green, blue, alpha from the highest byte down; the final FF makes
// them opaque.
constexpr Color kRed = 0xFF0000FF;
constexpr Color kGreen = 0x00FF00FF;
constexpr Color kBlue = 0x0000FFFF;

template <class Stack>
void paint(Stack& stack, const std::string& layer, const std::string& frame, Pixels pixels) {
  // Works for a Document or a Clip alike. The image id joins both names, as in "pl@pf1", so cels
  // of different layers or frames get different ids.
  test::putCel(stack, layer, frame, std::move(pixels))->imageId = layer + "@" + frame;
}

LayerP addLayer(Document& doc, const std::string& id, LayerKind kind = LayerKind::Image,
                std::optional<std::string> parent = std::nullopt) {
  // The name is derived from the id, which is why the imported placement is later expected to be
  // called "P layer".
  return test::addLayer(doc, id, id + " layer", kind, std::move(parent));
}

// A 4x2 canvas wrapping horizontally, inside group "G" a placement "P" of part "Eye"
// (2x1: red, green) at x 3, so its green pixel wraps to the left edge.
Document partDocument(int frames = 1) {
  Document doc = test::emptyDocument(4, 2);
  doc.tile = "x";
  // Pixels hold indices into this list, so 1 is red, 2 is green and 3 is blue; 0 stands for an
  // empty pixel.
  doc.palette->colors = {0, kRed, kGreen, kBlue};
  for (int i = 0; i < frames; ++i) test::addFrame(doc, "f" + std::to_string(i + 1));
  Clip& clip = *test::addClip(doc, "eye", "Eye", 2, 1);
  test::addFrame(clip, "pf1");
  test::addLayer(clip, "pl", "Iris");
  paint(clip, "pl", "pf1", {1, 2});
  addLayer(doc, "G", LayerKind::Group);
  LayerP p = addLayer(doc, "P", LayerKind::Clip, "G");
  // The placement runs from f1 to the last frame, so the frames must already exist and there must
  // be at least one. The part has a single frame, which makes it look the same throughout.
  p->placement = Placement{"eye", "f1", doc.frames.back()->id, 0, std::nullopt, 3, 0, std::nullopt, "linear"};
  return doc;
}

// Red lands at x 3 and green at x 4, which wraps to 0 on the 4-wide canvas; the second row stays
// empty.
const Pixels kWrapped = {2, 0, 0, 1, 0, 0, 0, 0};

// Uses EXPECT because ASSERT needs a function returning void. A failed import gives an empty
// document, so callers check the layer or frame count before they index into it.
Document imported(const Document& doc) {
  const auto bytes = encodeAse(doc);
  EXPECT_TRUE(bytes);
  ImportResult r = importAse(*bytes);
  EXPECT_TRUE(r.ok) << r.detail;
  return r.ok ? *r.doc : Document{};
}

// Looks layers and frames up by position, so callers need no imported ids. The pointer is borrowed
// from the document, which must outlive it; null means there is no cel or no pixels.
const Pixels* pixelsAt(const Document& doc, std::size_t layer, std::size_t frame) {
  const CelP cel = getCel(doc, doc.layers[layer]->id, doc.frames[frame]->id);
  return cel && cel->pixels ? cel->pixels.get() : nullptr;
}

TEST(AseParts, PlacementIsWrittenAsAnImageLayerOfItsPixels) {
  // Explode is the part's default mode elsewhere; here it is baked all the same.
  for (const std::optional<std::string>& mode : {std::optional<std::string>{}, std::optional<std::string>{"bake"}}) {
    Document doc = partDocument();
    doc.clips[0]->exportMode = mode;
    const ParsedAse parsed = parseAse(*encodeAse(doc));
    ASSERT_TRUE(parsed.file) << parsed.error;
    // Only the group and the placement are written; the part's inner layer "Iris" gets no layer of
    // its own.
    ASSERT_EQ(parsed.file->layers.size(), 2u);
    EXPECT_EQ(parsed.file->layers[1].type, kImageLayer);
    EXPECT_EQ(parsed.file->layers[1].childLevel, 1);

    const Document out = imported(doc);
    ASSERT_EQ(out.layers.size(), 2u);
    EXPECT_EQ(out.layers[1]->name, "P layer");
    EXPECT_EQ(out.layers[1]->kind, LayerKind::Image);
    EXPECT_EQ(out.layers[1]->parentId, out.layers[0]->id);
    const Pixels* px = pixelsAt(out, 1, 0);
    ASSERT_TRUE(px);
    EXPECT_EQ(*px, kWrapped);
  }
}

TEST(AseParts, FramesShowingTheSamePartPixelsAreLinked) {
  const ParsedAse parsed = parseAse(*encodeAse(partDocument(3)));
  ASSERT_TRUE(parsed.file) << parsed.error;
  std::vector<std::string> cels;
  // Both later frames must link straight to frame 0, which holds the image, and not to one
  // another.
  for (const AseFrame& f : parsed.file->frames) {
    for (const AseCel& c : f.cels) cels.push_back(c.link ? "link " + std::to_string(*c.link) : "image");
  }
  EXPECT_EQ(cels, (std::vector<std::string>{"image", "link 0", "link 0"}));

  // After import each frame must offer the full pixels again, so readers of the document need not
  // follow links.
  const Document out = imported(partDocument(3));
  ASSERT_EQ(out.frames.size(), 3u);
  for (std::size_t f = 0; f < 3; ++f) {
    ASSERT_TRUE(pixelsAt(out, 1, f));
    EXPECT_EQ(*pixelsAt(out, 1, f), kWrapped);
  }
}

TEST(AseParts, MissingPartLeavesAnEmptyImageLayer) {
  Document doc = partDocument();
  // The placement on layer P still names "eye", which no longer exists. The layer is kept so the
  // layer structure survives, but it gets no cel.
  doc.clips.clear();
  const ParsedAse parsed = parseAse(*encodeAse(doc));
  ASSERT_TRUE(parsed.file) << parsed.error;
  ASSERT_EQ(parsed.file->layers.size(), 2u);
  EXPECT_EQ(parsed.file->layers[1].type, kImageLayer);
  EXPECT_TRUE(parsed.file->frames[0].cels.empty());
}

TEST(AseParts, LayerClippedToAPlacementKeepsOnlyThePartsShape) {
  Document doc = partDocument();
  LayerP shade = addLayer(doc, "S", LayerKind::Image, "G");
  shade->clipped = true;
  // Fills all eight pixels with blue. Only x 0 and x 3 of the first row survive, where the wrapped
  // part has pixels, and they stay blue because the part lends its shape and not its colours.
  paint(doc, "S", "f1", Pixels(8, 3));
  const Document out = imported(doc);
  ASSERT_EQ(out.layers.size(), 3u);
  const Pixels* px = pixelsAt(out, 2, 0);
  ASSERT_TRUE(px);
  EXPECT_EQ(*px, (Pixels{3, 0, 0, 3, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace dad::ase
