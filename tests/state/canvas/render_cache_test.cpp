/*
 * Builds snapshots of a small document, changes it, builds again with the same cache, and checks
 * both the bytes and which shared objects were reused. Pointer equality stands for reuse and
 * inequality for renewal, so a test asks for composites before its change to have something to
 * compare. Scene pairs one Editor with one RenderCache; its direct edits have to be followed by
 * `touch()`, because an unchanged revision gets the previous snapshot back. Expected positions
 * follow from the layout: pixel (x, y) is byte y * width + x of a cel and starts at four times
 * that in a composite.
 */
#include "editor/state/canvas/render_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/colour/palette.h"
#include "editor/core/model/command.h"
#include "editor/core/model/layer_order.h"
#include "editor/core/render/composite.h"
#include "editor/formats/export/export_plan.h"

namespace render_cache_test {

using namespace dad;

namespace {

constexpr Color kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff;

LayerP layerOf(const std::string& id, LayerKind kind = LayerKind::Image) {
  auto layer = std::make_shared<Layer>();
  layer->id = id;
  layer->name = id;
  layer->kind = kind;
  return layer;
}

// A 4x4 document with layers "a" (bottom) and "b" and frames "f1".."f3", no cels.
struct Scene {
  Editor editor{blank()};
  RenderCache cache = createRenderCache();

  static Document blank() {
    Document doc;
    doc.width = 4;
    doc.height = 4;
    // Cel bytes index this list: 0 is transparent and 1 to 3 are opaque red, green and blue, so a
    // composite pixel shows at once which layer it came from.
    doc.palette->colors = {0, kRed, kGreen, kBlue};
    for (const char* id : {"a", "b"}) doc.layers.push_back(layerOf(id));
    for (const char* id : {"f1", "f2", "f3"}) doc.frames.push_back(std::make_shared<Frame>(Frame{id, 100, {}}));
    return doc;
  }

  Document& doc() { return editor.doc(); }
  Layer& layer(const std::string& id) { return *findLayer(doc(), id); }

  // Writes in place, as a stroke does, and says so through the revision.
  void paint(const std::string& layerId, const std::string& frameId, int x, int y, std::uint8_t index = 1) {
    (*ensureCel(doc(), layerId, frameId)->pixels)[static_cast<std::size_t>(y * 4 + x)] = index;
    // The write goes straight into the buffer, past the editor, so without this the next build
    // would take the document as unchanged.
    editor.touch();
  }
  // The cel at `to` shows the image of the cel at `from`.
  void link(const std::string& layerId, const std::string& from, const std::string& to) {
    // The source cel is made if it does not exist yet. The new cel shares its pixel buffer and its
    // image id, so a later paint through either frame changes both; a cel already at `to` is
    // replaced.
    CelP source = ensureCel(doc(), layerId, from);
    CelP cel = newCel(layerId, to, source->pixels);
    cel->imageId = source->imageId;
    doc().cels.set(celKey(layerId, to), cel);
    editor.touch();
  }

  // A null `changed` means no hint was given, which is not the same as an empty set: an empty set
  // states that no cel was written in place.
  RenderSnapshotP build(const std::string& frameId = "f1", const ChangedCels* changed = nullptr) {
    return buildRenderSnapshot(editor, frameId, cache, changed);
  }
  // Null stands for two cases, no entry for the cel or an entry without an image. A test that has
  // to tell them apart asks `cels.contains` as well.
  static RenderImageP image(const RenderSnapshotP& snap, const std::string& layerId, const std::string& frameId) {
    const RenderImageP* found = snap->cels.find(celKey(layerId, frameId));
    return found ? *found : nullptr;
  }
  // Asks for every frame's composite, so the next build shows which ones it kept.
  static std::vector<PixelsRef> composites(const RenderSnapshotP& snap) {
    std::vector<PixelsRef> out;
    for (const char* f : {"f1", "f2", "f3"}) out.push_back(snap->compositeOf(f));
    return out;
  }
  // Per frame: whether the composite is the same object as before.
  static std::vector<bool> kept(const std::vector<PixelsRef>& before, const RenderSnapshotP& snap) {
    // `before` holds its composites alive through the comparison, so a new buffer cannot land on a
    // freed one's address and pass for a kept one. Asking here also makes the new snapshot's
    // composites, ready to be the next baseline.
    std::vector<bool> out;
    auto after = composites(snap);
    for (std::size_t i = 0; i < before.size(); ++i) out.push_back(before[i] == after[i]);
    return out;
  }
};

// A call keeps its commas inside parentheses, while a bare braced list would be split into several
// arguments by the EXPECT_EQ macro.
std::vector<bool> keptFlags(bool f1, bool f2, bool f3) { return {f1, f2, f3}; }

}  // namespace

TEST(RenderCache, AnUnchangedDocumentGetsTheSameSnapshotAndAChangeANewOne) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  auto first = s.build();
  EXPECT_EQ(s.build(), first);
  // The revision moves but no content does: the snapshot is new, while the image, composite and
  // canvas size inside it are the old objects. Asking for another frame also gives a different
  // snapshot.
  s.editor.touch();
  auto second = s.build();
  EXPECT_NE(second, first);
  EXPECT_EQ(Scene::image(second, "a", "f1"), Scene::image(first, "a", "f1"));
  EXPECT_EQ(second->compositePixels, first->compositePixels);
  EXPECT_EQ(second->canvasSize, first->canvasSize);
  EXPECT_NE(s.build("f2"), second);
}

// One copy of each image: the snapshot's image is the cel's own buffer.
TEST(RenderCache, ImagesShareTheCelsBufferAndCarryItsBoxAndColours) {
  Scene s;
  s.paint("a", "f1", 1, 2, 2);
  s.paint("a", "f1", 3, 3, 3);
  auto snap = s.build();
  auto image = Scene::image(snap, "a", "f1");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels.get(), getCel(s.doc(), "a", "f1")->pixels.get());
  // Pixel (1, 2) is byte 2 * 4 + 1 = 9 of the cel, and so starts at byte 36 of the composite
  // below.
  EXPECT_EQ((*image->pixels)[9], 2);
  EXPECT_EQ(*image->palette, (PaletteHex{"transparent", "#ff0000", "#00ff00", "#0000ff"}));
  ASSERT_TRUE(snap->layerCrops.at("a"));
  // Given as x, y, width and height: the pixels (1, 2) and (3, 3) span columns 1 to 3 and rows 2
  // to 3.
  EXPECT_EQ(*snap->layerCrops.at("a"), (CropBox{1, 2, 3, 2}));
  EXPECT_FALSE(snap->layerCrops.at("b"));
  // Pixel (1, 2) shows opaque green.
  const Pixels& rgba = *snap->compositePixels;
  ASSERT_EQ(rgba.size(), 64u);
  EXPECT_EQ((std::vector<int>{rgba[36], rgba[37], rgba[38], rgba[39]}), (std::vector<int>{0, 255, 0, 255}));
}

TEST(RenderCache, LinkedCelsShareOneImageAndAChangeDirtiesEveryFrameShowingIt) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  s.link("a", "f1", "f2");
  s.paint("a", "f3", 1, 1);
  auto first = s.build();
  // Three cels but two images, since f1 and f2 are linked.
  EXPECT_EQ(s.cache.images.size(), 2u);
  EXPECT_EQ(Scene::image(first, "a", "f1"), Scene::image(first, "a", "f2"));
  auto before = Scene::composites(first);

  s.paint("a", "f2", 2, 2);  // through the link
  auto second = s.build();
  EXPECT_NE(Scene::image(second, "a", "f1"), Scene::image(first, "a", "f1"));
  EXPECT_EQ(Scene::image(second, "a", "f1"), Scene::image(second, "a", "f2"));
  EXPECT_EQ(Scene::image(second, "a", "f3"), Scene::image(first, "a", "f3"));
  // Only f2 was painted, yet f1 has to be flattened again too because it shows the same buffer. f3
  // has a cel of its own and keeps its composite.
  EXPECT_EQ(Scene::kept(before, second), keptFlags(false, false, true));
}

TEST(RenderCache, VisibilityDropsEveryCompositeAndOnePixelOnlyItsFrames) {
  Scene s;
  for (const char* f : {"f1", "f2", "f3"}) s.paint("a", f, 0, 0);
  auto before = Scene::composites(s.build());

  s.paint("a", "f3", 1, 0);
  auto afterPixel = s.build();
  EXPECT_EQ(Scene::kept(before, afterPixel), keptFlags(true, true, false));

  // The baseline is taken again from the newer snapshot, as f3's composite was just replaced.
  before = Scene::composites(afterPixel);
  // Layer b has no cels, so no pixel can look different, and still all three composites go: layer
  // settings are compared, not their effect. Images do not depend on visibility and stay.
  s.layer("b").visible = false;
  s.editor.touch();
  auto afterToggle = s.build();
  EXPECT_EQ(Scene::kept(before, afterToggle), keptFlags(false, false, false));
  EXPECT_EQ(Scene::image(afterToggle, "a", "f1"), Scene::image(afterPixel, "a", "f1"));
}

TEST(RenderCache, VariantsKeepImagesWhileTheColoursStayAndRenewThemWhenOneChanges) {
  Scene s;
  s.paint("a", "f1", 0, 0, 1);
  auto first = s.build();
  auto before = Scene::composites(first);

  // A variant that overrides red with red changes no effective colour.
  s.doc().palette->variants = std::vector<PaletteVariant>{{"v1", "same", {std::nullopt, kRed}},
                                                         {"v2", "blue", {std::nullopt, kBlue}}};
  // The variant lists two of the four colours. An empty entry or one past its end falls back to
  // the base, so v1 overrides index 1 only, with the colour it already had; the override flags are
  // filled up to the palette's four entries.
  s.doc().palette->activeVariantId = "v1";
  s.editor.touch();
  auto same = s.build();
  EXPECT_EQ(Scene::image(same, "a", "f1"), Scene::image(first, "a", "f1"));
  EXPECT_EQ(Scene::kept(before, same), keptFlags(true, true, true));
  EXPECT_EQ(same->activeVariantId, "v1");
  EXPECT_EQ(same->paletteOverrides, (std::vector<bool>{false, true, false, false}));

  s.doc().palette->activeVariantId = "v2";
  s.editor.touch();
  auto blue = s.build();
  auto image = Scene::image(blue, "a", "f1");
  EXPECT_NE(image, Scene::image(first, "a", "f1"));
  // A colour change makes a new image object around the same pixel buffer, as only the palette in
  // it differs.
  EXPECT_EQ(image->pixels, Scene::image(first, "a", "f1")->pixels);
  EXPECT_EQ((*image->palette)[1], "#0000ff");
  EXPECT_EQ(Scene::kept(before, blue), keptFlags(false, false, false));
  // Byte 2 is the blue channel of pixel (0, 0). The base palette reported beside it still has red
  // at index 1, untouched by the variant.
  EXPECT_EQ((*blue->compositePixels)[2], 255);  // blue
  EXPECT_EQ(blue->paletteBase[1], "#ff0000");
}

TEST(RenderCache, ResizingDropsImagesCropsAndCompositesAndGivesANewCanvasSize) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  auto first = s.build();
  s.doc().width = 2;
  s.doc().height = 2;
  // The cel gets a buffer of the new size, 2 * 2 entries, and the composite below accordingly has
  // 2 * 2 * 4 = 16 bytes.
  getCel(s.doc(), "a", "f1")->pixels = std::make_shared<Pixels>(Pixels{1, 0, 0, 0});
  s.editor.touch();
  auto second = s.build();
  EXPECT_NE(second->canvasSize, first->canvasSize);
  EXPECT_EQ(second->canvasSize->width, 2);
  EXPECT_NE(Scene::image(second, "a", "f1"), Scene::image(first, "a", "f1"));
  // The box is still the single pixel at (0, 0), but a resize renews the crop object even where
  // its numbers stay the same.
  EXPECT_NE(second->layerCrops.at("a"), first->layerCrops.at("a"));
  EXPECT_EQ(second->compositePixels->size(), 16u);
}

TEST(RenderCache, ACelThatEmptiesLosesItsImageAndShrinksItsLayersCrop) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  s.paint("a", "f2", 3, 3);
  auto first = s.build();
  // The crop covers the layer over its frames, not just the shown one: (0, 0) in f1 and (3, 3) in
  // f2 together span the canvas.
  EXPECT_EQ(*first->layerCrops.at("a"), (CropBox{0, 0, 4, 4}));

  s.paint("a", "f2", 3, 3, 0);
  auto second = s.build();
  EXPECT_FALSE(Scene::image(second, "a", "f2"));
  // An emptied cel keeps its entry and only the image in it becomes null. The crop then shrinks to
  // what f1 still shows, and is null once that is erased as well.
  EXPECT_TRUE(second->cels.contains(celKey("a", "f2")));
  EXPECT_EQ(*second->layerCrops.at("a"), (CropBox{0, 0, 1, 1}));

  s.paint("a", "f1", 0, 0, 0);
  EXPECT_FALSE(s.build()->layerCrops.at("a"));
}

TEST(RenderCache, CropObjectsStayWhileTheirBoxDoes) {
  Scene s;
  s.paint("a", "f1", 1, 1);
  auto first = s.build();
  s.paint("a", "f1", 1, 1, 2);  // same box, other colour
  s.paint("b", "f1", 0, 0);
  auto second = s.build();
  // The same object rather than an equal one, so a holder can compare pointers to see that the
  // crop did not move, even though the image under it was renewed.
  EXPECT_EQ(second->layerCrops.at("a"), first->layerCrops.at("a"));
  EXPECT_NE(Scene::image(second, "a", "f1"), Scene::image(first, "a", "f1"));
}

TEST(RenderCache, AHintNarrowsTheByteChecksToTheCelsNamed) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  s.paint("a", "f2", 0, 0);
  auto first = s.build();

  s.paint("a", "f1", 1, 1);
  s.paint("a", "f2", 1, 1);
  // Both cels were written, but only f1 is named, so f2 keeps its old image object. A hint
  // therefore has to name each cel written in place, or its change goes unnoticed until a build
  // checks it.
  ChangedCels changed{{celKey("a", "f1")}};
  auto hinted = s.build("f1", &changed);
  EXPECT_NE(Scene::image(hinted, "a", "f1"), Scene::image(first, "a", "f1"));
  EXPECT_EQ(Scene::image(hinted, "a", "f2"), Scene::image(first, "a", "f2"));

  // A build without a hint checks every image; a new buffer is never trusted.
  s.editor.touch();
  auto full = s.build();
  EXPECT_NE(Scene::image(full, "a", "f2"), Scene::image(first, "a", "f2"));
  ensureCel(s.doc(), "b", "f3")->pixels = std::make_shared<Pixels>(Pixels(16, 3));
  s.editor.touch();
  // The empty hint rules out writes in place only; the cel's buffer was replaced, and that shows
  // regardless.
  ChangedCels none;
  EXPECT_TRUE(Scene::image(s.build("f1", &none), "b", "f3"));
}

TEST(RenderCache, CelsOfMissingLayersOrFramesAreLeftOutAndMarkNothing) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  s.paint("a", "f3", 0, 0);
  auto before = Scene::composites(s.build());
  // A cel whose layer is gone; then frame f3 goes with its cel still in the map.
  s.doc().cels.set(celKey("ghost", "f1"), newCel("ghost", "f1", newPixels(4, 4)));
  // The cel of f3 stays in the map without a frame to show it. Neither it nor the ghost cel,
  // though that one names the existing f1, may cost f1 its kept composite.
  s.doc().frames.pop_back();
  s.editor.touch();
  auto snap = s.build();
  EXPECT_FALSE(snap->cels.contains(celKey("ghost", "f1")));
  EXPECT_FALSE(snap->cels.contains(celKey("a", "f3")));
  EXPECT_EQ(snap->compositeOf("f1"), before[0]);
  // Asking for a frame the document no longer has is allowed and gives a transparent canvas, 4 * 4
  // * 4 zero bytes, not null.
  EXPECT_EQ(snap->compositeOf("f3")->size(), 64u);  // the empty composite
  EXPECT_EQ(*snap->compositeOf("f3"), Pixels(64, 0));
}

TEST(RenderCache, SoloShowsTheLayerAloneAndAStaleSoloIdIsIgnored) {
  Scene s;
  s.paint("a", "f1", 0, 0, 1);
  s.paint("b", "f1", 1, 0, 2);
  // The comma runs the build first, so the fingerprint is filled in before it is copied.
  const std::string plainFP = (s.build(), s.cache.structureFP);
  setSoloLayer(s.cache, "b");
  auto solo = s.build();
  // Bytes 3 and 7 are the alpha of pixels (0, 0) and (1, 0), where a and b each have their one
  // painted pixel.
  EXPECT_EQ((*solo->compositePixels)[3], 0);    // a hidden
  EXPECT_EQ((*solo->compositePixels)[7], 255);  // b shown
  EXPECT_TRUE(solo->layers[0].visible);         // the list is the document's

  s.doc().layers.pop_back();
  s.editor.touch();
  auto gone = s.build();
  // With b removed, the fingerprint is the plain one cut off before b's part. The solo id still
  // set in the cache adds nothing to it, and a shows again.
  EXPECT_EQ(s.cache.structureFP, plainFP.substr(0, plainFP.find("|b:")));
  EXPECT_EQ((*gone->compositePixels)[3], 255);
}

TEST(RenderCache, AnOrderPreviewShowsUntilTheLayerTreeChanges) {
  Scene s;
  s.paint("a", "f1", 0, 0, 1);
  s.paint("b", "f1", 0, 0, 2);
  // The preview carries the key of the layer tree it was made for. Adding layer c below changes
  // that key, so the preview no longer applies and the document's own order returns.
  setOrderPreview(s.cache, FrameOrderPreview{"f1", layerStructureKey(s.doc().layers), {"b", "a"}});
  auto preview = s.build();
  ASSERT_EQ(preview->layers.size(), 2u);
  EXPECT_EQ(preview->layers[0].id, "b");
  // The order lists the bottom layer first, so {"b", "a"} puts a on top. Both layers paint pixel
  // (0, 0), which makes its red and green bytes tell the order.
  EXPECT_EQ((*preview->compositePixels)[0], 255);  // a (red) on top
  ASSERT_TRUE(preview->layerOrderRule);
  EXPECT_EQ(preview->layerOrderRule->frameIndex, 0);
  EXPECT_FALSE(s.doc().frames[0]->layerOrder);  // the document is untouched

  s.doc().layers.push_back(layerOf("c"));
  s.editor.touch();
  auto stale = s.build();
  EXPECT_EQ(stale->layers[0].id, "a");
  EXPECT_FALSE(stale->layerOrderRule);
  EXPECT_EQ((*stale->compositePixels)[1], 255);  // b (green) on top
}

TEST(RenderSnapshotLists, TagsTweensAndLinkGroups) {
  Scene s;
  Document& doc = s.doc();
  // The first tag runs backwards, from f3 to f2, and comes out as the ordered range 1 to 2. The
  // second ends at a frame that does not exist and is left out.
  doc.tags = {std::make_shared<FrameTag>(FrameTag{"t1", "walk", "f3", "f2", "pingpong", "#6e7074"}),
              std::make_shared<FrameTag>(FrameTag{"t2", "gone", "f1", "fx", "forward", "#6e7074"})};
  auto span = [](std::string id, std::string from, std::string to) {
    auto t = std::make_shared<TweenSpan>();
    t->id = std::move(id);
    t->layerId = "a";
    t->fromFrameId = std::move(from);
    t->toFrameId = std::move(to);
    t->wave = Wave{};
    return t;
  };
  // The same holds for tweens: w1 from f3 to f1 lists its frames in document order, and w2 is
  // dropped for its unknown end.
  doc.tweens = {span("w1", "f3", "f1"), span("w2", "f1", "fx")};
  // Layer b links f2+f3; layer a links f1+f3 and holds f2 alone.
  s.link("b", "f3", "f2");
  s.link("a", "f3", "f1");
  s.paint("a", "f2", 0, 0);
  auto snap = s.build();

  ASSERT_EQ(snap->tags.size(), 1u);
  EXPECT_EQ(snap->tags[0].from, 1);
  EXPECT_EQ(snap->tags[0].to, 2);
  ASSERT_EQ(snap->tweens.size(), 1u);
  EXPECT_EQ(snap->tweens[0].frameIds, (std::vector<std::string>{"f1", "f2", "f3"}));
  EXPECT_EQ(snap->tweens[0].kind, "wave");
  // Group ids do not follow the order of linking, as b was linked first and still gets g1. The cel
  // of a at f2 shares its image with no other and has no entry.
  EXPECT_EQ(*snap->celLinks, (CelLinks{
                                {celKey("a", "f1"), "g0"}, {celKey("a", "f3"), "g0"},
                                {celKey("b", "f2"), "g1"}, {celKey("b", "f3"), "g1"}}));
}

TEST(RenderSnapshotLists, LayerRowsAndPaletteLists) {
  Scene s;
  Document& doc = s.doc();
  // The group goes in at the bottom, so the rows below are g at 0, a at 1 and b at 2.
  doc.layers.insert(doc.layers.begin(), layerOf("g", LayerKind::Group));
  s.layer("a").parentId = "g";
  s.layer("b").clipped = true;
  s.layer("b").opacity = 0.5;
  doc.ramps = {Ramp{"r1", "warm", {0, 2, 9}, RampCycle{}}};
  doc.palette->names = std::vector<std::optional<std::string>>{std::nullopt, "red"};
  s.editor.touch();
  auto snap = s.build();

  ASSERT_EQ(snap->layers.size(), 3u);
  EXPECT_EQ(snap->layers[0].kind, "group");
  EXPECT_FALSE(snap->layers[1].kind);
  EXPECT_EQ(snap->layers[1].parentId, "g");
  EXPECT_TRUE(snap->layers[2].clipped);
  EXPECT_EQ(snap->layers[2].opacity, 0.5);
  EXPECT_FALSE(snap->layers[0].canClip);
  EXPECT_TRUE(snap->layers[2].canClip);  // the group below it
  ASSERT_EQ(snap->ramps.size(), 1u);
  // Index 9 lies past the four colours and reads as transparent, the same as index 0, so the ramp
  // keeps its length.
  EXPECT_EQ(snap->ramps[0].colors, (std::vector<std::string>{"transparent", "#00ff00", "transparent"}));
  // The names are filled up with empty entries to one for each of the four colours.
  EXPECT_EQ(snap->paletteNames, (std::vector<std::optional<std::string>>{std::nullopt, "red", std::nullopt, std::nullopt}));
  EXPECT_EQ(snap->paletteGridCols, 16);
  EXPECT_TRUE(snap->canUndo == false && snap->canRedo == false);
}

TEST(RenderCache, PlacedPartsShowTheirPixelsAndKeepThumbnailsWhileUnchanged) {
  Scene s;
  Document& doc = s.doc();
  auto part = std::make_shared<Clip>();
  part->id = "clip-1";
  part->name = "coin";
  part->width = 2;
  part->height = 2;
  part->frames = {std::make_shared<Frame>(Frame{"pf1", 100, {}})};
  part->layers = {layerOf("pl")};
  // The part is 2 by 2 with blue on its diagonal. Placed at (1, 1), those pixels land on (1, 1)
  // and (2, 2) of the canvas, bytes 5 and 10 of a 4 wide image.
  auto px = std::make_shared<Pixels>(Pixels{3, 0, 0, 3});
  part->cels.set(celKey("pl", "pf1"), newCel("pl", "pf1", px));
  doc.clips = {part};
  LayerP placed = layerOf("p", LayerKind::Clip);
  placed->placement = Placement{};
  placed->placement->clipId = "clip-1";
  placed->placement->fromFrameId = "f1";
  placed->placement->toFrameId = "f3";
  placed->placement->x = 1;
  placed->placement->y = 1;
  doc.layers.push_back(placed);
  s.editor.touch();
  auto first = s.build();

  auto shown = Scene::image(first, "p", "f1");
  ASSERT_TRUE(shown);
  EXPECT_EQ((*shown->pixels)[5], 3);   // (1, 1)
  EXPECT_EQ((*shown->pixels)[10], 3);  // (2, 2)
  EXPECT_EQ(*first->layerCrops.at("p"), (CropBox{1, 1, 2, 2}));
  ASSERT_EQ(first->layers.back().kind, "clip");
  EXPECT_EQ(first->layers.back().placement->clipName, "coin");
  EXPECT_EQ(first->layers.back().placement->to, 2);
  ASSERT_EQ(first->clips->size(), 1u);
  // This refers into the list owned by `first`, which has to stay alive as long as the later
  // comparisons use it.
  const PartView& view = first->clips->front();
  EXPECT_EQ(view.usedBy, 1);
  ASSERT_TRUE(view.thumb);
  EXPECT_EQ(*view.thumb->pixels, (Pixels{3, 0, 0, 3}));

  s.layer("a").visible = false;  // the structure changes, the part does not
  s.editor.touch();
  auto second = s.build();
  EXPECT_EQ(second->clips->front().thumb, view.thumb);
  EXPECT_EQ(Scene::image(second, "p", "f1"), shown);

  part->name = "gem";
  s.editor.touch();
  auto renamed = s.build();
  // The name is part of the list, so a rename makes a new list, yet the thumbnail depends on the
  // pixels alone and is carried over into it.
  EXPECT_NE(renamed->clips, second->clips);
  EXPECT_EQ(renamed->clips->front().name, "gem");
  EXPECT_EQ(renamed->clips->front().thumb, view.thumb);
}

TEST(RenderCache, AnOlderSnapshotsCompositesNeverReachANewerOne) {
  Scene s;
  s.paint("b", "f2", 0, 0, 2);
  auto old = s.build();
  // Commands install fresh layer records, so the older snapshot still sees b visible.
  auto hidden = std::make_shared<Layer>(s.layer("b"));
  hidden->visible = false;
  s.doc().layers[1] = hidden;
  s.editor.touch();
  auto current = s.build();
  // The older snapshot is asked first, and for a frame not composited before the change. If its
  // result went into storage shared with the newer one, the next line would read 255 instead of 0.
  EXPECT_EQ((*old->compositeOf("f2"))[3], 255);
  EXPECT_EQ((*current->compositeOf("f2"))[3], 0);
}

TEST(RenderCache, CelBuffersOfTheWrongSizeAreShownAsFarAsTheyReach) {
  Scene s;
  // Six bytes reach up to index 5, which is (1, 1); the pixels after them count as empty. The
  // other cel has 20 bytes, four more than the canvas, and its only painted one is at index 19.
  ensureCel(s.doc(), "a", "f1")->pixels = std::make_shared<Pixels>(Pixels{0, 0, 0, 0, 0, 2});  // (1, 1)
  ensureCel(s.doc(), "a", "f2")->pixels = std::make_shared<Pixels>(Pixels(20, 0));
  (*getCel(s.doc(), "a", "f2")->pixels)[19] = 1;  // past the canvas
  ensureCel(s.doc(), "b", "f3")->pixels = nullptr;
  s.editor.touch();
  auto snap = s.build();
  EXPECT_EQ(*snap->layerCrops.at("a"), (CropBox{1, 1, 1, 1}));
  EXPECT_FALSE(Scene::image(snap, "a", "f2"));  // its one pixel lies past the canvas
  EXPECT_FALSE(Scene::image(snap, "b", "f3"));
  // Pixel (1, 1) starts at byte 5 * 4 = 20, so 21 is its green channel.
  EXPECT_EQ((*snap->compositePixels)[21], 255);  // (1, 1) green
}

TEST(RenderCache, WhatDropsTheComposites) {
  struct Case {
    const char* what;
    void (*change)(Scene&);
    bool drops;
  };
  // Some changes touch a single frame or layer, such as the order of f2 alone, and still drop the
  // composites of all three frames. Names, locks and durations do not affect pixels and keep them.
  const Case cases[] = {
      {"visibility", [](Scene& s) { s.layer("a").visible = false; }, true},
      {"opacity", [](Scene& s) { s.layer("a").opacity = 0.5; }, true},
      {"clipping", [](Scene& s) { s.layer("b").clipped = true; }, true},
      {"outline", [](Scene& s) { s.layer("a").outline = LayerOutline{}; }, true},
      {"frame order", [](Scene& s) { s.doc().frames[1]->layerOrder = std::vector<std::string>{"b", "a"}; }, true},
      {"tile mode", [](Scene& s) { s.doc().tile = "x"; }, true},
      {"solo", [](Scene& s) { setSoloLayer(s.cache, "a"); }, true},
      {"name", [](Scene& s) { s.layer("a").name = "renamed"; }, false},
      {"lock", [](Scene& s) { s.layer("a").locked = true; }, false},
      {"frame duration", [](Scene& s) { s.doc().frames[2]->durationMs = 250; }, false},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, so that one change cannot carry over into the next.
    Scene s;
    s.paint("a", "f1", 0, 0);
    s.paint("b", "f3", 0, 0);
    auto before = Scene::composites(s.build());
    c.change(s);
    s.editor.touch();
    EXPECT_EQ(Scene::kept(before, s.build()), keptFlags(!c.drops, !c.drops, !c.drops)) << c.what;
  }
}

TEST(RenderCache, UndoAndRedoOfAPixelStepShowWithoutAHint) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  auto before = s.build();
  // Byte 5 goes from 0 to 2. The editor moves its revision itself when it applies, undoes or
  // redoes, so no `touch()` is needed here.
  s.editor.apply(pixelDeltaCommand("a", "f1", {5}, {0}, {2}));
  auto drawn = s.build();
  EXPECT_EQ((*Scene::image(drawn, "a", "f1")->pixels)[5], 2);
  EXPECT_TRUE(drawn->canUndo);
  ASSERT_TRUE(s.editor.undo());
  auto undone = s.build();
  EXPECT_EQ((*Scene::image(undone, "a", "f1")->pixels)[5], 0);
  // Bytes are compared, not pointers: going back restores the content but need not bring the old
  // composite object back.
  EXPECT_EQ(*undone->compositePixels, *before->compositePixels);
  EXPECT_TRUE(undone->canRedo);
  ASSERT_TRUE(s.editor.redo());
  EXPECT_EQ((*Scene::image(s.build(), "a", "f1")->pixels)[5], 2);
}

// Without a caller's hint, the editor's record of what its changes wrote in place
// narrows the byte checks, for a step, its undo and redo alike; a change that does not
// say brings every check back.
TEST(RenderCache, TheEditorsRecordOfWrittenCelsStandsInForAHint) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  s.paint("a", "f2", 0, 0);
  auto first = s.build();
  // Writes pixel (3, 3) of f2 without touching the revision or naming the cel, so its showing up
  // tells whether a build compared f2's bytes.
  auto sneak = [&](std::uint8_t v) { (*getCel(s.doc(), "a", "f2")->pixels)[15] = v; };

  sneak(3);  // unannounced, so a build that trusts the record keeps the old image
  s.editor.apply(pixelDeltaCommand("a", "f1", {5}, {0}, {2}));
  auto drawn = s.build();
  EXPECT_EQ((*Scene::image(drawn, "a", "f1")->pixels)[5], 2);
  EXPECT_EQ(Scene::image(drawn, "a", "f2"), Scene::image(first, "a", "f2"));
  ASSERT_TRUE(s.editor.undo());
  EXPECT_EQ((*Scene::image(s.build(), "a", "f1")->pixels)[5], 0);
  ASSERT_TRUE(s.editor.redo());
  EXPECT_EQ((*Scene::image(s.build(), "a", "f1")->pixels)[5], 2);
  EXPECT_EQ(Scene::image(s.build(), "a", "f2"), Scene::image(first, "a", "f2"));

  // A rename writes nothing: every image stays.
  auto before = s.build();
  s.editor.apply(directLayerEditCommand("renameLayer", "a", [](Layer& l) { l.name = "renamed"; }));
  s.editor.touch(noCelsWritten());
  auto renamed = s.build();
  EXPECT_NE(renamed, before);
  EXPECT_EQ(Scene::image(renamed, "a", "f1"), Scene::image(before, "a", "f1"));

  // A plain touch says nothing, so the sneaked pixel shows.
  s.editor.touch();
  EXPECT_EQ((*Scene::image(s.build(), "a", "f2")->pixels)[15], 3);
}

// A cel written in place in some rows, unannounced or named, has those rows of every
// frame showing it flattened again, to the bytes a whole flatten gives; an older
// snapshot's composite stays as it was. With an outline the frame is flattened whole.
TEST(RenderCache, ChangedRowsCompositeAsAWholeFlattenWould) {
  struct Case {
    const char* what;
    void (*setup)(Scene&);
    bool named;
  };
  const Case cases[] = {
      {"plain", [](Scene&) {}, false},
      {"named", [](Scene&) {}, true},
      {"blend and opacity", [](Scene& s) { s.doc().palette->colors[3] = 0x0000ff80; s.layer("b").opacity = 0.5; }, false},
      {"clipped", [](Scene& s) { s.layer("b").clipped = true; }, false},
      {"outlined", [](Scene& s) { s.layer("a").outline = LayerOutline{}; }, false},
  };
  for (const Case& c : cases) {
    Scene s;
    c.setup(s);
    s.paint("a", "f1", 0, 0);
    // Linking f2 to f1 means the rows written below must also be redone in f2, even when the hint
    // names only the cel of f1.
    s.link("a", "f1", "f2");
    s.paint("b", "f1", 1, 1, 2);
    s.paint("b", "f1", 2, 2, 3);
    s.paint("b", "f3", 3, 3, 3);
    auto first = s.build();
    const std::vector<PixelsRef> before = Scene::composites(first);
    // A copy of the bytes, because holding the pointer alone would not reveal a later write into
    // the older composite.
    const Pixels kept = *before[0];
    (*getCel(s.doc(), "a", "f1")->pixels)[2 * 4 + 2] = 3;  // row 2, under b's pixel
    (*getCel(s.doc(), "a", "f1")->pixels)[1 * 4 + 3] = 1;  // row 1
    s.editor.touch();
    const ChangedCels changed{{celKey("a", "f1")}};
    auto snap = s.build("f1", c.named ? &changed : nullptr);
    for (const char* f : {"f1", "f2", "f3"})
      EXPECT_TRUE(*snap->compositeOf(f) == flattenRgbaWithOpacity(documentWithVariant(s.doc()), f)) << c.what << " " << f;
    EXPECT_TRUE(*before[0] == kept) << c.what;
    EXPECT_EQ(snap->compositeOf("f3"), before[2]) << c.what;
  }
}

// A stroke's frame: the rows named flattened again as the build shows the document (the
// solo layer alone), every other row left as the shown composite had it; an outline
// reaches across rows, so an outlined document is flattened whole.
TEST(RenderCache, CompositeWithRowsRedoesOnlyTheNamedRowsAsTheBuildShowsThem) {
  for (const bool outlined : {false, true}) {
    Scene s;
    if (outlined) s.layer("b").outline = LayerOutline{};
    s.paint("a", "f1", 0, 1, 1);
    s.paint("b", "f1", 3, 1, 2);  // an outline of b's pixels stays off a's
    setSoloLayer(s.cache, "b");
    s.build();
    // No flatten of this scene gives 7, as its channels are 0 or 255, so a 7 in the result can
    // only have been copied from `shown`.
    Pixels marked(64, 7);  // what the shown composite holds, to tell kept rows
    const PixelsRef shown = std::make_shared<const Pixels>(marked);
    (*getCel(s.doc(), "b", "f1")->pixels)[1 * 4 + 2] = 3;  // in place, as a stroke writes
    const PixelsRef next = compositeWithRows(s.cache, s.doc(), "f1", {1}, shown);
    const Pixels whole = flattenRgbaWithOpacity(documentWithVariant(isolateLayer(s.doc(), "b")), "f1");
    for (int y = 0; y < 4; ++y) {
      // A row is 4 pixels of 4 bytes, 16 in all.
      const auto row = [y](const Pixels& p) { return Pixels(p.begin() + y * 16, p.begin() + y * 16 + 16); };
      EXPECT_EQ(row(*next), row(y == 1 || outlined ? whole : marked)) << "outlined " << outlined << " row " << y;
    }
    // Byte 19 is the alpha of pixel (0, 1), where a has red. The row is flattened again, so this
    // would be 255 if the solo layer were ignored.
    EXPECT_EQ((*next)[1 * 16 + 3], 0) << "the hidden layer stays hidden";
  }
}

// Edits far apart in one frame, as many agents make them between two display frames:
// only their tiles are flattened again and come out as a whole flatten has them; every
// other pixel is the kept composite's.
TEST(RenderCache, EditsFarApartFlattenOnlyTheirTiles) {
  constexpr int kW = 64, kH = 16;
  // The size changes before any cel exists, so the cel made by the first paint gets a buffer for
  // 64 by 16.
  Document doc = Scene::blank();
  doc.width = kW;
  doc.height = kH;
  Editor editor{doc};
  RenderCache cache = createRenderCache();
  const auto paint = [&](int x, int y, std::uint8_t index) {
    (*ensureCel(editor.doc(), "a", "f1")->pixels)[static_cast<std::size_t>(y * kW + x)] = index;
    editor.touch();
  };
  paint(10, 10, 1);
  buildRenderSnapshot(editor, "f1", cache);
  (*cache.composites)["f1"] = std::make_shared<const Pixels>(Pixels(kW * kH * 4, 7));  // marked
  paint(1, 1, 2);    // the first tile of the first row of tiles
  paint(60, 14, 3);  // the last tile of the last
  const Pixels after = *buildRenderSnapshot(editor, "f1", cache)->compositePixels;
  const Pixels whole = flattenRgbaWithOpacity(documentWithVariant(editor.doc()), "f1");
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Tiles are 16 wide and 4 high here: (1, 1) falls in columns 0 to 15 of rows 0 to 3, and
      // (60, 14) in columns 48 to 63 of rows 12 to 15. The first pixel at (10, 10) is in neither
      // and keeps the mark.
      const bool redone = (y < 4 && x < 16) || (y >= 12 && x >= 48);
      const auto at = static_cast<std::ptrdiff_t>(y * kW + x) * 4;
      const Pixels pixel(after.begin() + at, after.begin() + at + 4);
      ASSERT_EQ(pixel, redone ? Pixels(whole.begin() + at, whole.begin() + at + 4) : Pixels(4, 7)) << x << "," << y;
    }
}

// A preview's composite: right on the rows it samples, kept while its frame stays as it
// was and made again when it changes; a frame composited whole answers with that.
TEST(RenderCache, RowCompositesAreRightOnTheirRowsAndKeptWhileTheFrameIs) {
  Scene s;
  s.paint("a", "f1", 0, 0);
  s.paint("b", "f2", 1, 3, 2);
  s.paint("a", "f3", 2, 1, 3);
  const std::vector<int> rows{0, 3};
  // Compares the sampled rows alone, since a row composite promises nothing about the others.
  const auto rowsOf = [](const Pixels& p, const std::vector<int>& ys) {
    std::vector<std::uint8_t> out;
    for (int y : ys) out.insert(out.end(), p.begin() + y * 16, p.begin() + (y + 1) * 16);
    return out;
  };
  auto first = s.build();
  const PixelsRef f2 = first->compositeRowsOf("f2", rows);
  const Pixels whole2 = flattenRgbaWithOpacity(documentWithVariant(s.doc()), "f2");
  EXPECT_EQ(rowsOf(*f2, rows), rowsOf(whole2, rows));
  EXPECT_EQ(first->compositeRowsOf("f2", {3}), f2) << "rows it has already";
  EXPECT_EQ(first->compositeRowsOf("f1", rows), first->compositePixels) << "the whole one, made already";
  // The pixel of f3 is in row 1, outside the rows asked for. Its object is kept across the next
  // build because only f2 is painted in between.
  const PixelsRef f3 = first->compositeRowsOf("f3", rows);

  // Row 0 is among the sampled rows, so returning the old object for f2 would show outdated
  // pixels.
  s.paint("b", "f2", 0, 0, 3);
  auto second = s.build();
  EXPECT_EQ(second->compositeRowsOf("f3", rows), f3) << "an unchanged frame";
  const PixelsRef changed = second->compositeRowsOf("f2", rows);
  EXPECT_NE(changed, f2);
  EXPECT_EQ(rowsOf(*changed, rows), rowsOf(flattenRgbaWithOpacity(documentWithVariant(s.doc()), "f2"), rows));
}

}  // namespace render_cache_test
