// Bringing a document in as a part, and taking a part out as a document.

#include "editor/state/parts/part_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/colour/color.h"
#include "editor/core/model/editor.h"
#include "editor/state/parts/part_extract.h"
#include "tests/support/document_builder.h"
#include "tests/support/document_snapshot.h"

namespace part_import_test {

using namespace dad;

namespace {

const Color red = packRgba(255, 0, 0);
const Color green = packRgba(0, 255, 0);
const Color blue = packRgba(0, 0, 255);

// Fills all but the clip and the frame range with the values an import is expected to produce, so
// tests can compare a whole placement at once.
Placement placing(const std::string& clipId, const std::string& from, const std::string& to) {
  return Placement{clipId, from, to, 0, std::nullopt, 0, 0, std::nullopt, "linear"};
}

// 4x4 in red and green: L1; group G holding C; P placing the part "Walk" (clip-W),
// whose one layer WL sits under group WG.
Document rootDocument() {
  // The layer order matters to the tests: L1 is at 0, G at 1, its child C at 2 and P at 3.
  Document doc = test::emptyDocument(4, 4);
  doc.palette->colors = {0, red, green};
  test::addFrames(doc, {"F1", "F2", "F3"});
  test::addLayer(doc, "L1", "Layer 1");
  test::addLayer(doc, "G", "Group", LayerKind::Group);
  test::addLayer(doc, "C", "Child", LayerKind::Image, "G");
  test::addLayer(doc, "P", "Walk", LayerKind::Clip)->placement = placing("clip-W", "F1", "F3");
  Clip& walk = *test::addClip(doc, "clip-W", "Walk", 2, 2);
  test::addFrames(walk, {"WF1"});
  test::addLayer(walk, "WG", "Walk group", LayerKind::Group);
  test::addLayer(walk, "WL", "Walk layer", LayerKind::Image, "WG");
  return doc;
}

// 2x2 in blue, red and a see-through slot: SL's two frames share one image; SP places
// clip-inner, which places clip-deep; clip-unused is placed by nothing.
Document sourceDocument() {
  Document doc = test::emptyDocument(2, 2);
  // Numbered unlike the root, where red is 1 and blue is missing, so pixels copied without
  // remapping would show wrong colours.
  doc.palette->colors = {0, blue, red, packRgba(9, 9, 9, 0)};
  test::addFrame(doc, "S1", 100);
  test::addFrame(doc, "S2", 250);
  test::addLayer(doc, "SL", "Body");
  // Uses each palette slot once, so one cel covers a new colour, a known one, a see-through one
  // and the empty index.
  test::putCel(doc, "SL", "S1", {1, 2, 3, 0});
  test::linkCel(doc, "SL", "S1", "S2");
  test::addLayer(doc, "SP", "Inner", LayerKind::Clip)->placement = placing("clip-inner", "S1", "S2");

  Clip& inner = *test::addClip(doc, "clip-inner", "Inner", 1, 1);
  test::addFrames(inner, {"I1"});
  test::addLayer(inner, "IP", "Deep", LayerKind::Clip)->placement = placing("clip-deep", "I1", "I1");
  Clip& deep = *test::addClip(doc, "clip-deep", "Deep", 1, 1);
  test::addFrames(deep, {"D1"});
  test::addLayer(deep, "DL", "Deep layer");
  test::putCel(deep, "DL", "D1", {1});
  Clip& unused = *test::addClip(doc, "clip-unused", "Unused", 1, 1);
  test::addFrames(unused, {"U1"});
  return doc;
}

// A source whose one layer uses `count` opaque colours that the root lacks.
Document sourceUsingColours(int count) {
  // One pixel per colour in a single row: pixel i holds palette index i + 1. Green rises by 10
  // each step, so count must stay at 25 or below to fit a byte.
  Document doc = test::emptyDocument(count, 1);
  test::addFrames(doc, {"S1"});
  test::addLayer(doc, "SL", "Body");
  Pixels row;
  for (int i = 1; i <= count; ++i) {
    doc.palette->colors.push_back(packRgba(200, 10 * i, 7));
    row.push_back(static_cast<std::uint8_t>(i));
  }
  test::putCel(doc, "SL", "S1", row);
  return doc;
}

// Fills the root's palette up to `size` entries with greys it does not otherwise use.
void fillPalette(Document& doc, std::size_t size) {
  // The blue channel is the entry's own index, which keeps the entries distinct up to a size of
  // 256. A palette already that long is left alone.
  auto& colors = doc.palette->colors;
  while (colors.size() < size) colors.push_back(packRgba(1, 1, static_cast<int>(colors.size())));
}

// Finds a part by name because an import gives the placed parts new ids; returns null when there
// is none.
ClipP clipNamed(const Document& doc, const std::string& name) {
  for (const ClipP& clip : doc.clips)
    if (clip->name == name) return clip;
  return nullptr;
}

class PartImport : public ::testing::Test {
 protected:
  Editor root{rootDocument()};
  Document source = sourceDocument();

  // Builds the import without applying it. A refusal is recorded as a test failure with its
  // reason, and an empty result is returned in place of reading a missing one.
  ImportedClip imported(const ImportClipOptions& options) {
    auto result = importClipCommand(root.doc(), source, options);
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().reason);
    return result ? std::move(*result) : ImportedClip{};
  }
};

TEST_F(PartImport, BringsTheSourceInAsOnePartPlacedOnTopInOneStep) {
  // Serves two checks: that building the command leaves the document alone, and that undo brings
  // it back in full.
  const auto before = test::snapshotOf(root.doc());
  // The options are the name, the part to place it in, the layer to place it above, and whether
  // colours that do not fit may take the nearest one.
  ImportedClip made = imported({"Hero", std::nullopt, std::nullopt, false});
  EXPECT_EQ(test::snapshotOf(root.doc()), before) << "building the command changes nothing";
  EXPECT_EQ(made.command.name, "importClip");
  EXPECT_EQ(made.name, "Hero");
  // Only blue is new: red is already in slot 1, and the see-through colour maps to 0 without
  // taking a slot.
  EXPECT_EQ(made.addedColors, 1);

  root.apply(made.command);
  const Document& doc = root.doc();
  // New colours go at the end, so the root's existing pixels keep their meaning.
  EXPECT_EQ(doc.palette->colors, (std::vector<Color>{0, red, green, blue}));

  ClipP part = findClip(doc, made.clipId);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->name, "Hero");
  EXPECT_EQ(part->width, 2);
  EXPECT_EQ(part->height, 2);
  ASSERT_EQ(part->frames.size(), 2u);
  EXPECT_EQ(part->frames[1]->durationMs, 250);
  ASSERT_EQ(part->layers.size(), 2u);
  CelP first = getCel(*part, "SL", "S1");
  CelP second = getCel(*part, "SL", "S2");
  ASSERT_TRUE(first && second);
  // The source cel is 1, 2, 3, 0. Blue goes from 1 to 3, red from 2 to 1, and the see-through 3 to
  // 0.
  EXPECT_EQ(*first->pixels, (Pixels{3, 1, 0, 0})) << "blue appended, red reused, see-through to 0";
  // Compares the pointers, not the contents: a copy made for each frame would look the same but
  // would break the link.
  EXPECT_EQ(first->pixels, second->pixels) << "the linked cels stay linked";
  EXPECT_NE(first->pixels, getCel(source, "SL", "S1")->pixels) << "the source is not shared";

  // The placed parts come along under new ids, the unplaced one stays behind.
  ASSERT_EQ(doc.clips.size(), 4u);
  // The four are Walk, which was there before, and Hero, Inner and Deep.
  ClipP inner = clipNamed(doc, "Inner");
  ClipP deep = clipNamed(doc, "Deep");
  ASSERT_TRUE(inner && deep);
  EXPECT_FALSE(clipNamed(doc, "Unused"));
  EXPECT_NE(inner->id, "clip-inner");
  // Placements refer to parts by id, so each must be rewritten to the new id, at every depth, or
  // it would point at a part that is not in this document.
  EXPECT_EQ(part->layers[1]->placement->clipId, inner->id);
  EXPECT_EQ(inner->layers[0]->placement->clipId, deep->id);
  // Nested parts go through the same colour map: their blue, 1 in the source, becomes 3.
  EXPECT_EQ(*getCel(*deep, "DL", "D1")->pixels, (Pixels{3}));
  EXPECT_EQ(doc.clips.back(), part) << "the new part after the parts it uses";

  ASSERT_EQ(doc.layers.size(), 5u);
  const Layer& layer = *doc.layers.back();
  EXPECT_EQ(layer.id, made.layerId);
  EXPECT_EQ(layer.name, "Hero");
  EXPECT_EQ(layer.kind, LayerKind::Clip);
  EXPECT_TRUE(layer.visible);
  EXPECT_EQ(layer.opacity, 1);
  EXPECT_FALSE(layer.parentId);
  // The placement covers all three of the root's frames, although the source has only two.
  EXPECT_EQ(layer.placement, placing(made.clipId, "F1", "F3"));

  // Palette, three parts and one layer go in as a single entry, so one undo removes them together.
  ASSERT_EQ(root.undoStack().size(), 1u);
  ASSERT_TRUE(root.undo());
  EXPECT_EQ(test::snapshotOf(root.doc()), before);
  ASSERT_TRUE(root.redo());
  EXPECT_EQ(root.doc().clips.size(), 4u);
}

TEST_F(PartImport, NamesTheNewPartFreely) {
  struct Case {
    std::vector<std::string> taken;
    std::string asked;
    std::string expected;
  };
  // Spaces and tabs around the name are cut and a blank name becomes "Part". A taken name gets the
  // first free number from 2 on: with Walk and Walk 2 present, the result is Walk 3.
  const std::vector<Case> cases = {
      {{}, "  Hero \t", "Hero"},
      {{}, "   ", "Part"},
      {{}, "Walk", "Walk 2"},
      {{"Walk 2"}, "Walk", "Walk 3"},
      {{"Part"}, "", "Part 2"},
  };
  for (const Case& c : cases) {
    // Each case needs a document of its own, as applying the command adds another part name.
    Editor editor{rootDocument()};
    for (std::size_t i = 0; i < c.taken.size(); ++i)
      test::addClip(editor.doc(), "clip-taken-" + std::to_string(i), c.taken[i], 1, 1);
    auto made = importClipCommand(editor.doc(), source, {c.asked, std::nullopt, std::nullopt, false});
    ASSERT_TRUE(made.has_value()) << c.asked;
    EXPECT_EQ(made->name, c.expected) << "asked \"" << c.asked << "\"";
    editor.apply(made->command);
    EXPECT_EQ(findClip(editor.doc(), made->clipId)->name, c.expected);
    // Part and layer get the same name, number included.
    EXPECT_EQ(findLayer(editor.doc(), made->layerId)->name, c.expected);
  }
}

TEST_F(PartImport, PlacesItAboveTheActiveLayerAndItsDescendants) {
  struct Case {
    std::string above;
    int index;
    std::optional<std::string> parent;
  };
  // Above G the new layer must skip C, or it would split the group from its child; so it lands at
  // 3, not 2. Above C it also lands at 3, but as a member of G. An unknown layer id puts it on
  // top, at 4, without an error.
  const std::vector<Case> cases = {
      {"L1", 1, std::nullopt},
      {"G", 3, std::nullopt},  // past the group's child
      {"C", 3, "G"},           // inside the child's group
      {"gone", 4, std::nullopt},
  };
  for (const Case& c : cases) {
    Editor editor{rootDocument()};
    auto made = importClipCommand(editor.doc(), source, {"Hero", std::nullopt, c.above, false});
    ASSERT_TRUE(made.has_value());
    editor.apply(made->command);
    const auto& layers = editor.doc().layers;
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[static_cast<std::size_t>(c.index)]->id, made->layerId) << "above " << c.above;
    EXPECT_EQ(layers[static_cast<std::size_t>(c.index)]->parentId, c.parent) << "above " << c.above;
  }
}

TEST_F(PartImport, InsideAPartThePlacementLandsInThatPart) {
  const auto rootLayers = root.doc().layers;
  // The second option names the part that receives the placement, and the third is a layer within
  // that part, not in the root.
  ImportedClip made = imported({"Hero", "clip-W", "WL", false});
  root.apply(made.command);

  EXPECT_EQ(root.doc().layers, rootLayers) << "the document's own layers are untouched";
  ASSERT_TRUE(findClip(root.doc(), made.clipId)) << "the new part is the document's";
  ClipP walk = findClip(root.doc(), "clip-W");
  // WG, WL and the new layer above WL, which takes over WL's parent group.
  ASSERT_EQ(walk->layers.size(), 3u);
  const Layer& layer = *walk->layers[2];
  EXPECT_EQ(layer.id, made.layerId);
  EXPECT_EQ(layer.parentId, "WG");
  // clip-W has the single frame WF1, so the range starts and ends there; the root's F1 to F3 would
  // mean nothing inside it.
  EXPECT_EQ(layer.placement, placing(made.clipId, "WF1", "WF1")) << "over the part's own frames";

  ASSERT_TRUE(root.undo());
  // One undo takes back both places that changed: the layer inside clip-W and the new part in the
  // document's list.
  EXPECT_EQ(findClip(root.doc(), "clip-W")->layers.size(), 2u);
  EXPECT_FALSE(findClip(root.doc(), made.clipId));

  // Unlike an unknown layer, an unknown container is refused, since there is nowhere for the
  // placement to go.
  auto unknown = importClipCommand(root.doc(), source, {"Hero", "clip-none", std::nullopt, false});
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().reason, "unknownContainer");
}

TEST_F(PartImport, ColoursThatDoNotFitAreCountedOrTakeTheNearestColour) {
  fillPalette(root.doc(), 251);  // room for five of the ten
  source = sourceUsingColours(10);
  const auto before = test::snapshotOf(root.doc());

  // Ten colours are needed and 256 - 251 = 5 slots are free, so five are missing. The refusal says
  // how many and adds none of them.
  auto refused = importClipCommand(root.doc(), source, {"Hero", std::nullopt, std::nullopt, false});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().reason, "paletteFull");
  EXPECT_EQ(refused.error().missing, 5);
  EXPECT_EQ(test::snapshotOf(root.doc()), before);

  ImportedClip made = imported({"Hero", std::nullopt, std::nullopt, true});
  // Allowing nearest colours does not skip the free slots: these are filled first, and only the
  // rest are approximated.
  EXPECT_EQ(made.addedColors, 5);
  root.apply(made.command);
  const auto& colors = root.doc().palette->colors;
  ASSERT_EQ(colors.size(), 256u);
  // The first five colours fill slots 251 to 255. The others have green 60 to 100 and share red
  // 200 and blue 7 with slot 255, whose green of 50 is the closest to theirs.
  const Pixels& pixels = *getCel(*findClip(root.doc(), made.clipId), "SL", "S1")->pixels;
  // The source index is one higher than the pixel's position because slot 0 is the transparent
  // one.
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(colors[pixels[i]], source.palette->colors[i + 1]) << "appended " << i;
  // The other five take the closest of the grown palette: the last colour appended.
  for (std::size_t i = 5; i < 10; ++i) EXPECT_EQ(pixels[i], 255) << i;
}

TEST_F(PartImport, UnusedAndKnownColoursNeedNoRoom) {
  fillPalette(root.doc(), 256);
  // Puts blue into the full palette, so that every colour the source uses is already known.
  root.doc().palette->colors[200] = blue;
  source.palette->colors.push_back(packRgba(1, 2, 3));  // in the source palette, used by nothing
  // Removes clip-inner and clip-deep; the layer that places clip-inner is removed with them, or it
  // would refer to a missing part.
  source.clips.erase(source.clips.begin(), source.clips.begin() + 2);
  source.layers.pop_back();
  ImportedClip made = imported({"Hero", std::nullopt, std::nullopt, false});
  EXPECT_EQ(made.addedColors, 0);
  EXPECT_EQ(made.command.name, "importClip");
  root.apply(made.command);
  // Blue is found at 200 and red at 1. The unused (1, 2, 3) must not count, as the palette has no
  // slot left for it.
  EXPECT_EQ(*getCel(*findClip(root.doc(), made.clipId), "SL", "S1")->pixels, (Pixels{200, 1, 0, 0}));
}

// ---- taking a part out ----------------------------------------------------------------

// clip-host places clip-b, then clip-a, which places clip-b again; clip-a is listed
// first and clip-other is reached by nothing.
Document hostDocument() {
  Document doc = test::emptyDocument(4, 4);
  doc.palette->colors = {0, red, green};
  test::addFrames(doc, {"F1"});
  test::addLayer(doc, "P", "Host", LayerKind::Clip)->placement = placing("clip-host", "F1", "F1");
  // The three get the same content, one red pixel, so only their ids and their place in the list
  // tell them apart.
  for (const char* id : {"clip-a", "clip-other", "clip-b"}) {
    Clip& clip = *test::addClip(doc, id, id, 1, 1);
    test::addFrames(clip, {"K1"});
    test::addLayer(clip, "KL", "Layer");
    test::putCel(clip, "KL", "K1", {1});
  }
  test::addLayer(*findClip(doc, "clip-a"), "AB", "B", LayerKind::Clip)->placement = placing("clip-b", "K1", "K1");
  Clip& host = *test::addClip(doc, "clip-host", "Host", 3, 2);
  test::addFrames(host, {"H1", "H2"});
  // Walking the host's layers reaches clip-b before clip-a, the reverse of the document's list.
  // This lets the test tell document order from the order of discovery.
  test::addLayer(host, "HB", "B", LayerKind::Clip)->placement = placing("clip-b", "H1", "H2");
  test::addLayer(host, "HA", "A", LayerKind::Clip)->placement = placing("clip-a", "H1", "H2");
  return doc;
}

TEST(PartExtract, APartWithThePartsItReachesInDocumentOrderAsADocumentOfItsOwn) {
  Document doc = hostDocument();
  // An unknown id gives an empty result, not an empty document.
  EXPECT_FALSE(extractPart(doc, "clip-none"));

  auto out = extractPart(doc, "clip-host");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->width, 3);
  EXPECT_EQ(out->height, 2);
  ASSERT_EQ(out->layers.size(), 2u);
  EXPECT_EQ(out->layers[0]->id, "HB");
  ASSERT_EQ(out->frames.size(), 2u);
  EXPECT_EQ(out->frames[1]->id, "H2");
  // clip-b is reached twice but listed once. clip-other is not reached, and the host itself has
  // become the document, so neither is in the list.
  ASSERT_EQ(out->clips.size(), 2u);
  EXPECT_EQ(out->clips[0]->id, "clip-a");
  EXPECT_EQ(out->clips[1]->id, "clip-b");
  // The palette is taken whole, green included though no pixel uses it, so the pixel indices stay
  // valid without remapping.
  EXPECT_EQ(out->palette->colors, doc.palette->colors);

  // Nothing is shared: editing the extract leaves the document as it was.
  const auto before = test::snapshotOf(doc);
  // Writes at three depths, the palette, a layer and the pixels of a nested part, because a copy
  // of the outer lists alone would still share the last two.
  out->palette->colors.push_back(blue);
  out->layers[0]->name = "changed";
  (*getCel(*out->clips[1], "KL", "K1")->pixels)[0] = 2;
  EXPECT_EQ(test::snapshotOf(doc), before);

  // A part that places nothing comes out with no parts of its own, even though others in the
  // document place it.
  auto leaf = extractPart(doc, "clip-b");
  ASSERT_TRUE(leaf);
  EXPECT_TRUE(leaf->clips.empty());
}

}  // namespace

}  // namespace part_import_test
