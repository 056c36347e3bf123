/*
 * Checks how a layered, palette-indexed document is flattened into one image, by building tiny
 * documents and comparing the merged pixels with hand-worked rows of digits. A test fills a
 * Fixture with frames, layers and cels, changes flags through the returned shared pointers, then
 * flattens again, so later expectations depend on the edits made before them. Indexed results show
 * which layer won a pixel, while RGBA results show blending, opacity and palette lookup. Further
 * cases cover clipping masks, outline rings, parts placed on the canvas, colour picking and layer
 * naming. Tests share no document, so they can run in any order.
 */
#include "editor/core/render/composite.h"

#include <gtest/gtest.h>

#include "editor/core/render/clip_masks.h"
#include "editor/core/model/clip_view.h"
#include "editor/core/colour/color.h"
#include "editor/core/model/layer_names.h"
#include "editor/core/render/layer_outlines.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/placements.h"

using namespace dad;

namespace {

// A small document built layer by layer; pixels given as rows of digits.
struct Fixture {
  Document doc;

  // Colours are packed as red, green, blue, alpha from the high byte down, so by default digit 1
  // is opaque red, 2 green, 3 blue and 4 half-transparent white. Index 0 is the empty pixel. Frame
  // "f1" is created here because the painting and flattening helpers default to it.
  Fixture(int w, int h, std::vector<Color> colors = {0, 0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffff80}) {
    doc.width = w;
    doc.height = h;
    doc.palette->colors = std::move(colors);
    frame("f1");
  }

  FrameP frame(const std::string& id) { return frameIn(doc.frames, id); }

  // Static and given the list to fill, so the same helper serves the document's frames and a
  // part's own frames. The returned pointer is the stored object, so later edits through it reach
  // the document.
  static FrameP frameIn(std::vector<FrameP>& frames, const std::string& id) {
    auto f = std::make_shared<Frame>();
    f->id = id;
    frames.push_back(f);
    return f;
  }

  // Layers go in bottom first: one added later is drawn above the earlier ones. The list is flat,
  // and nesting is expressed only by parentId, which holds the id of a group in the same list.
  static LayerP layerIn(std::vector<LayerP>& layers, const std::string& id, LayerKind kind,
                        std::optional<std::string> parent) {
    auto l = std::make_shared<Layer>();
    l->id = id;
    l->name = id;
    l->kind = kind;
    l->parentId = std::move(parent);
    layers.push_back(l);
    return l;
  }

  LayerP layer(const std::string& id, std::optional<std::string> parent = {}) {
    return layerIn(doc.layers, id, LayerKind::Image, std::move(parent));
  }
  LayerP group(const std::string& id, std::optional<std::string> parent = {}) {
    return layerIn(doc.layers, id, LayerKind::Group, std::move(parent));
  }

  // Joins the rows into one row-major buffer with one palette index per character, so "02" becomes
  // the bytes 0 and 2. Nothing checks the lengths: rows must match the canvas width, and only
  // indices 0 to 9 can be written.
  static Pixels rows(const std::vector<std::string>& text) {
    Pixels out;
    for (const auto& r : text)
      for (char c : r) out.push_back(static_cast<std::uint8_t>(c - '0'));
    return out;
  }

  static void paintIn(CelMap& cels, const std::string& layerId, const std::string& frameId,
                      const std::vector<std::string>& text) {
    cels.set(celKey(layerId, frameId),
             std::make_shared<Cel>(Cel{layerId, frameId, newId("image"), std::make_shared<Pixels>(rows(text))}));
  }

  void paint(const std::string& layerId, const std::vector<std::string>& text, const std::string& frameId = "f1") {
    paintIn(doc.cels, layerId, frameId, text);
  }

  Pixels indexed(const std::string& frameId = "f1") const { return flattenIndexed(doc, frameId); }
};

// Takes a pixel index, not a byte offset: pixel 1 is read from bytes 4 to 7. The index must lie
// inside the buffer, as there is no bounds check.
std::vector<std::uint8_t> pixelAt(const Pixels& rgba, std::size_t i) {
  return {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
}

}  // namespace

TEST(CompositeIndexed, TopNonZeroPixelWinsInTheFramesOrder) {
  Fixture f(3, 1);
  f.frame("f2");
  f.layer("a");
  f.layer("b");
  f.paint("a", {"110"});
  f.paint("b", {"022"});
  f.paint("a", {"110"}, "f2");
  f.paint("b", {"022"}, "f2");
  // The order lists ids bottom first and applies to this frame alone. With a now on top, its 1
  // wins the middle pixel, giving 112 where f1 gives 122.
  f.doc.frames[1]->layerOrder = std::vector<std::string>{"b", "a"};
  EXPECT_EQ(f.indexed("f1"), Fixture::rows({"122"}));
  EXPECT_EQ(f.indexed("f2"), Fixture::rows({"112"})) << "the frame's own order puts a on top";
}

TEST(CompositeIndexed, HiddenGroupsAndIdSetsLeaveLayersOut) {
  Fixture f(2, 1);
  auto g = f.group("g");
  f.layer("a", "g");
  f.layer("b");
  f.paint("a", {"11"});
  f.paint("b", {"02"});
  // The set names only a, not its parent g, yet a is still drawn: a group need not be listed for
  // its children to show.
  LayerIdSet onlyA{"a"};
  EXPECT_EQ(flattenIndexed(f.doc, "f1", &onlyA), Fixture::rows({"11"}));
  // The child's own visible flag is untouched, so this shows that a hidden group hides what it
  // contains.
  g->visible = false;
  EXPECT_EQ(f.indexed(), Fixture::rows({"02"}));
}

TEST(CompositeClipping, ClippedLayerShowsOnlyOverItsBase) {
  Fixture f(4, 1);
  auto base = f.layer("base");
  auto top = f.layer("top");
  f.paint("base", {"1100"});
  f.paint("top", {"2222"});
  top->clipped = true;
  EXPECT_EQ(f.indexed(), Fixture::rows({"2200"}));

  // Hiding the base does not release the clipped layer to show unmasked. It disappears as well,
  // leaving the row empty.
  base->visible = false;
  EXPECT_EQ(f.indexed(), Fixture::rows({"0000"})) << "a hidden base hides everything it clips";
}

TEST(CompositeClipping, BottomOfGroupHasNoBaseAndIsNotMasked) {
  Fixture f(3, 1);
  f.layer("under");
  f.group("g");
  auto inner = f.layer("inner", "g");
  f.paint("under", {"100"});
  f.paint("inner", {"222"});
  // A base is looked for only among siblings. Inner is the lowest layer in g, so "under" does not
  // count as its base and all three pixels show; masking by it would have given 200.
  inner->clipped = true;
  EXPECT_EQ(f.indexed(), Fixture::rows({"222"}));
}

TEST(CompositeClipping, ClippedGroupUsesItsBaseForEverythingInside) {
  Fixture f(3, 1);
  f.layer("base");
  auto g = f.group("g");
  f.layer("a", "g");
  f.paint("base", {"010"});
  f.paint("a", {"333"});
  g->clipped = true;
  EXPECT_EQ(f.indexed(), Fixture::rows({"030"}));

  // A group as base covers what its visible children cover, clipped children included.
  Fixture h(3, 1);
  h.group("gb");
  h.layer("c1", "gb");
  auto c2 = h.layer("c2", "gb");
  auto t = h.layer("t");
  h.paint("c1", {"100"});
  h.paint("c2", {"111"});
  h.paint("t", {"333"});
  c2->clipped = true;
  t->clipped = true;
  // c2 is clipped to c1, which cuts 111 down to 100. The group therefore covers only the first
  // pixel, and t, clipped to the group, keeps one 3 out of three.
  EXPECT_EQ(h.indexed(), Fixture::rows({"300"}));
  auto masks = clipMasks(h.doc, "f1");
  ASSERT_TRUE(masks);
  ASSERT_TRUE(masks->maskFor(*t));
  EXPECT_EQ(*masks->maskFor(*t), Fixture::rows({"100"}));
  EXPECT_TRUE(isVisibleThroughClip(h.doc, *t, "f1", 0));
  EXPECT_FALSE(isVisibleThroughClip(h.doc, *t, "f1", 1));
  EXPECT_EQ(*clippedLayerPixels(h.doc, "t", "f1"), Fixture::rows({"300"}));
}

// The result is a null pointer rather than an empty set of masks, so callers must test it before
// asking for a layer's mask.
TEST(CompositeClipping, NoClippedLayerMeansNoMasks) {
  Fixture f(1, 1);
  f.layer("a");
  EXPECT_EQ(clipMasks(f.doc, "f1"), nullptr);
}

TEST(CompositeRgba, OpacityOnlyWhenAskedAndNeverFromGroups) {
  Fixture f(1, 1);
  auto g = f.group("g");
  auto a = f.layer("a", "g");
  f.paint("a", {"1"});
  g->opacity = 0.5;
  EXPECT_EQ(pixelAt(flattenRgbaWithOpacity(f.doc, "f1"), 0), (std::vector<std::uint8_t>{255, 0, 0, 255}))
      << "a group's opacity never reaches its children";
  a->opacity = 0.5;
  // Half of 255 is 127.5, which rounds up to 128. The colour bytes stay at full strength because
  // the output is not premultiplied by alpha.
  EXPECT_EQ(pixelAt(flattenRgbaWithOpacity(f.doc, "f1"), 0), (std::vector<std::uint8_t>{255, 0, 0, 128}));
  EXPECT_EQ(pixelAt(flattenFrameRgba(f.doc, "f1"), 0), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  a->opacity = 0;
  EXPECT_EQ(pixelAt(flattenRgbaWithOpacity(f.doc, "f1"), 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(CompositeRgba, SourceOverRoundsHalvesUp) {
  Fixture f(2, 1, {0, 0x0000ffff, 0xff000080});
  f.layer("under");
  f.layer("over");
  f.paint("under", {"10"});
  f.paint("over", {"22"});
  auto rgba = flattenFrameRgba(f.doc, "f1");
  // Alpha 0x80 is 128 of 255, so red over opaque blue gives 255 * 128 / 255 = 128 red and 255 *
  // 127 / 255 = 127 blue, with full alpha.
  EXPECT_EQ(pixelAt(rgba, 0), (std::vector<std::uint8_t>{128, 0, 127, 255}));
  EXPECT_EQ(pixelAt(rgba, 1), (std::vector<std::uint8_t>{255, 0, 0, 128}));
  // The hex form drops the alpha digits when the pixel is opaque and keeps them when it is partly
  // transparent. Zero alpha yields the word "transparent" instead of a colour.
  EXPECT_EQ(rgbaHexAt(rgba, 0), "#80007f");
  EXPECT_EQ(rgbaHexAt(rgba, 1), "#ff000080");
  EXPECT_EQ(rgbaHexAt(Pixels(4, 0), 0), "transparent");
}

TEST(CompositeRgba, IndicesBeyondThePaletteAreTransparent) {
  Fixture f(1, 1, {0, 0x0000ffff});
  f.layer("under");
  f.layer("over");
  f.paint("under", {"1"});
  f.paint("over", {"9"});
  // Index 9 has no entry in this two-colour palette, so it paints nothing and the blue below shows
  // through.
  EXPECT_EQ(pixelAt(flattenFrameRgba(f.doc, "f1"), 0), (std::vector<std::uint8_t>{0, 0, 255, 255}));
  EXPECT_EQ(f.indexed(), Fixture::rows({"9"})) << "the indexed merge still takes the index";
}

TEST(CompositeRgba, OverridesStandInForLayerPixels) {
  Fixture f(2, 1);
  f.layer("a");
  f.paint("a", {"11"});
  // The override replaces the whole buffer of a, not just its non-zero pixels: the 0 clears the
  // first pixel even though the stored cel holds 1 there.
  auto rgba = flattenWithOverrides(f.doc, "f1", {{"a", std::make_shared<Pixels>(Fixture::rows({"03"}))}});
  EXPECT_EQ(pixelAt(rgba, 0)[3], 0);
  EXPECT_EQ(pixelAt(rgba, 1), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

TEST(CompositeRgba, VariantsShowThroughTheDocumentView) {
  Fixture f(1, 1);
  f.layer("a");
  f.paint("a", {"1"});
  f.doc.palette->variants = std::vector<PaletteVariant>{{"variant-1", "night", {std::nullopt, 0x00ff00ff}}};
  f.doc.palette->activeVariantId = "variant-1";
  // Variant colours line up with palette indices, so the second entry turns index 1 from red to
  // green. Setting activeVariantId is not enough by itself: the colours change only in the
  // document returned by documentWithVariant.
  EXPECT_EQ(rgbaHexAt(flattenFrameRgba(documentWithVariant(f.doc), "f1"), 0), "#00ff00");
  EXPECT_EQ(rgbaHexAt(flattenFrameRgba(f.doc, "f1"), 0), "#ff0000") << "pixels and base colours stay";
}

TEST(CompositeOutlines, RingsAroundLayerAndInvalidColourIgnored) {
  Fixture f(5, 1);
  auto a = f.layer("a");
  f.paint("a", {"00100"});
  a->outline = LayerOutline{2, 1, "horizontal", "outside"};
  // The first outline value is the palette index of the ring. A horizontal ring adds only left and
  // right neighbours, here pixels 1 and 3 around the painted pixel 2.
  EXPECT_EQ(f.indexed(), Fixture::rows({"02120"}));
  a->outline->color = 9;  // no longer in the palette
  EXPECT_EQ(f.indexed(), Fixture::rows({"00100"}));
  EXPECT_TRUE(layerOutlines(f.doc, "f1").empty());
}

TEST(CompositeOutlines, GroupInsideRingGoesAfterLastDescendantBeforeNextLayer) {
  Fixture f(5, 1);
  auto g = f.group("g");
  f.layer("a", "g");
  f.layer("b", "g");
  f.layer("next");
  f.paint("a", {"01110"});
  f.paint("b", {"00300"});
  f.paint("next", {"00000"});
  g->outline = LayerOutline{2, 1, "horizontal", "inside"};
  auto stack = layerStackOf(f.doc, "f1");
  // a, b, then the group's inside ring, then next.
  ASSERT_EQ(stack.size(), 4u);
  // Together a and b cover pixels 1 to 3, so the inside ring lies on the two ends of that span.
  // Drawn after b, it turns 01310 into 02320.
  EXPECT_EQ(*stack[2].pixels, Fixture::rows({"02020"}));
  EXPECT_EQ(*stack[3].pixels, Fixture::rows({"00000"}));
  EXPECT_EQ(f.indexed(), Fixture::rows({"02320"}));
}

TEST(CompositeOutlines, GroupRingSurroundsChildrenWithTheirOutlines) {
  Fixture f(7, 1);
  auto g = f.group("g");
  auto a = f.layer("a", "g");
  f.paint("a", {"0001000"});
  a->outline = LayerOutline{2, 1, "horizontal", "outside"};
  g->outline = LayerOutline{3, 1, "horizontal", "outside"};
  // The ring of a goes on first, widening pixel 3 to pixels 2 to 4. The group's ring then
  // surrounds that wider shape, landing on pixels 1 and 5 instead of covering the inner ring.
  EXPECT_EQ(f.indexed(), Fixture::rows({"0321230"}));
}

namespace {

// Builds a part with its own size and frames, named id-f0, id-f1 and so on, and registers it in
// the document so that placements can find it by id.
ClipP makePart(Document& doc, const std::string& id, int w, int h, int frames) {
  auto clip = std::make_shared<Clip>();
  clip->id = id;
  clip->name = id;
  clip->width = w;
  clip->height = h;
  for (int i = 0; i < frames; ++i) Fixture::frameIn(clip->frames, id + "-f" + std::to_string(i));
  doc.clips.push_back(clip);
  return clip;
}

// The from and to ids belong to the timeline that owns the layer list: document frames at top
// level, or the outer part's frames when nested. Both ends of the span are included.
LayerP placeIn(std::vector<LayerP>& layers, const std::string& layerId, const std::string& clipId,
               const std::string& from, const std::string& to, int x, int y) {
  auto l = Fixture::layerIn(layers, layerId, LayerKind::Clip, std::nullopt);
  Placement p;
  p.clipId = clipId;
  p.fromFrameId = from;
  p.toFrameId = to;
  p.x = x;
  p.y = y;
  l->placement = p;
  return l;
}

}  // namespace

TEST(CompositePlacements, PartsPlayOverTheirSpanAtTheirOffset) {
  Fixture f(4, 1);
  f.frame("f2");
  f.frame("f3");
  auto part = makePart(f.doc, "clip-a", 2, 1, 2);
  Fixture::layerIn(part->layers, "pa", LayerKind::Image, std::nullopt);
  Fixture::paintIn(part->cels, "pa", "clip-a-f0", {"10"});
  Fixture::paintIn(part->cels, "pa", "clip-a-f1", {"02"});
  placeIn(f.doc.layers, "P", "clip-a", "f1", "f2", 1, 0);
  // The part advances one frame per host frame, starting at the span's first. Moved right by 1,
  // its rows 10 and 02 land as 0100 and 0020.
  EXPECT_EQ(f.indexed("f1"), Fixture::rows({"0100"}));
  EXPECT_EQ(f.indexed("f2"), Fixture::rows({"0020"}));
  EXPECT_EQ(f.indexed("f3"), Fixture::rows({"0000"})) << "outside its span the placement shows nothing";
  EXPECT_FALSE(placementPixels(f.doc, "f3"));
  EXPECT_EQ(*placementPixelsFor(f.doc, "P", "f2"), Fixture::rows({"0020"}));
}

TEST(CompositePlacements, OffsetsWrapOnlyOnWrappingAxes) {
  Fixture f(3, 1);
  auto part = makePart(f.doc, "clip-a", 2, 1, 1);
  Fixture::layerIn(part->layers, "pa", LayerKind::Image, std::nullopt);
  Fixture::paintIn(part->cels, "pa", "clip-a-f0", {"12"});
  placeIn(f.doc.layers, "P", "clip-a", "f1", "f1", 2, 0);
  // At offset 2 the part's second pixel falls on column 3, outside the canvas, and is dropped.
  // With tiling on x it wraps to column 3 mod 3 = 0, giving 201.
  EXPECT_EQ(f.indexed(), Fixture::rows({"001"}));
  f.doc.tile = "x";
  EXPECT_EQ(f.indexed(), Fixture::rows({"201"}));
}

TEST(CompositePlacements, NestedPartsAndCyclesRenderWithoutLooping) {
  Fixture f(3, 1);
  auto outer = makePart(f.doc, "clip-o", 3, 1, 1);
  auto inner = makePart(f.doc, "clip-i", 1, 1, 1);
  Fixture::layerIn(inner->layers, "ia", LayerKind::Image, std::nullopt);
  Fixture::paintIn(inner->cels, "ia", "clip-i-f0", {"3"});
  Fixture::layerIn(outer->layers, "oa", LayerKind::Image, std::nullopt);
  Fixture::paintIn(outer->cels, "oa", "clip-o-f0", {"100"});
  placeIn(outer->layers, "OI", "clip-i", "clip-o-f0", "clip-o-f0", 2, 0);
  placeIn(f.doc.layers, "P", "clip-o", "f1", "f1", 0, 0);
  EXPECT_EQ(f.indexed(), Fixture::rows({"103"}));

  // The inner part places the outer one: the inner occurrence of the outer part is empty.
  placeIn(inner->layers, "IO", "clip-o", "clip-i-f0", "clip-i-f0", 0, 0);
  // Were the outer part drawn again inside the inner one, its leading 1 would cover the 3 and give
  // 101. An unchanged 103 shows that the repeated occurrence adds nothing.
  EXPECT_EQ(f.indexed(), Fixture::rows({"103"}));
  // A part placing itself directly.
  placeIn(outer->layers, "OO", "clip-o", "clip-o-f0", "clip-o-f0", 1, 0);
  EXPECT_EQ(f.indexed(), Fixture::rows({"103"}));
}

TEST(CompositePicking, TopmostPaletteColourThroughClippingButNotParts) {
  Fixture f(3, 1, {0, 0xff0000ff, 0x00ff0080, 0x0000ffff});
  auto base = f.layer("base");
  auto top = f.layer("top");
  f.paint("base", {"110"});
  f.paint("top", {"022"});
  top->opacity = 0.1;
  EXPECT_EQ(pickColorAt(f.doc, "f1", 1, 0), "#00ff0080") << "opacity is ignored, stored alpha kept";
  top->clipped = true;
  // Base is empty at x = 2, so the clipped top layer is masked away there. An empty pixel on the
  // canvas reads as "transparent", while coordinates outside it return no value at all.
  EXPECT_EQ(pickColorAt(f.doc, "f1", 2, 0), "transparent");
  EXPECT_EQ(pickColorAt(f.doc, "f1", 3, 0), std::nullopt);
  EXPECT_EQ(pickColorAt(f.doc, "f1", -1, 0), std::nullopt);

  auto part = makePart(f.doc, "clip-a", 1, 1, 1);
  Fixture::layerIn(part->layers, "pa", LayerKind::Image, std::nullopt);
  Fixture::paintIn(part->cels, "pa", "clip-a-f0", {"3"});
  placeIn(f.doc.layers, "P", "clip-a", "f1", "f1", 0, 0);
  EXPECT_EQ(pickColorAt(f.doc, "f1", 0, 0), "#ff0000") << "placed parts are not picked";
  (void)base;
}

TEST(CompositeParts, ClipViewSharesThePaletteAndKeepsNothingElse) {
  Fixture f(4, 4);
  auto part = makePart(f.doc, "clip-a", 2, 3, 1);
  f.doc.tile = "both";
  auto view = clipView(f.doc, "clip-a");
  ASSERT_TRUE(view);
  EXPECT_EQ(view->width, 2);
  EXPECT_EQ(view->height, 3);
  EXPECT_EQ(view->palette, f.doc.palette);
  EXPECT_FALSE(view->tile);
  // Frames are shared pointers, so equality here means the view refers to the very same frame
  // objects, not copies of them.
  EXPECT_EQ(view->frames, part->frames);
  EXPECT_FALSE(clipView(f.doc, "nope"));
}

TEST(CompositeParts, MakeClipFromDocumentRenamesReachedParts) {
  Fixture f(2, 2);
  auto part = makePart(f.doc, "clip-a", 1, 1, 1);
  placeIn(f.doc.layers, "P", "clip-a", "f1", "f1", 0, 0);
  auto made = makeClipFromDocument(f.doc, "Hero");
  EXPECT_EQ(made.clip->name, "Hero");
  EXPECT_EQ(made.clip->frames, f.doc.frames);
  ASSERT_EQ(made.dependencies.size(), 1u);
  EXPECT_NE(made.dependencies[0]->id, "clip-a");
  // The dependency received a new id, so the placement in the new clip must be rewritten to match;
  // with the old id, it would no longer point at the renamed part.
  EXPECT_EQ(made.clip->layers[0]->placement->clipId, made.dependencies[0]->id);
  EXPECT_EQ(f.doc.layers[0]->placement->clipId, "clip-a") << "the source is untouched";
}

TEST(CompositeParts, FingerprintChangesWithPartContents) {
  Fixture f(2, 2);
  EXPECT_EQ(clipsFingerprint(f.doc), "");
  auto part = makePart(f.doc, "clip-a", 1, 1, 1);
  Fixture::layerIn(part->layers, "pa", LayerKind::Image, std::nullopt);
  Fixture::paintIn(part->cels, "pa", "clip-a-f0", {"1"});
  std::string before = clipsFingerprint(f.doc);
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(clipsFingerprint(f.doc), before);
  (*(*part->cels.find("pa:clip-a-f0"))->pixels)[0] = 2;
  // The pixel was overwritten in place, so the cel, its ids and its buffer pointer are all
  // unchanged. The fingerprint can differ only if it is computed from the pixel values.
  EXPECT_NE(clipsFingerprint(f.doc), before);
}

TEST(LayerNames, UniqueLayerName) {
  std::unordered_set<std::string> taken{"Part 1", "Hero", "Hero 2"};
  EXPECT_EQ(uniqueLayerName(std::nullopt, taken, "Part"), "Part 2");
  // A name of the form "Layer 7" is treated like a missing one and replaced by the first free
  // numbered fallback, whereas "Layer x" has no number and is kept. The taken set is not updated
  // by the call, as "Part 2" is returned twice, so callers naming several layers must add each
  // result themselves.
  EXPECT_EQ(uniqueLayerName("Layer 7", taken, "Part"), "Part 2");
  EXPECT_EQ(uniqueLayerName("Hero", taken, "Part"), "Hero 3");
  EXPECT_EQ(uniqueLayerName("Villain", taken, "Part"), "Villain");
  EXPECT_EQ(uniqueLayerName("Layer x", taken, "Part"), "Layer x");
}
