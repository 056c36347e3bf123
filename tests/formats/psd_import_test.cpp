// PSD import: our own exports read back, the format checks, the animation resource,
// and the layer steps (masks, masked groups, per-frame states, folding) on files built
// in memory.
#include <gtest/gtest.h>

#include "editor/core/colour/color.h"
#include "editor/core/model/labels.h"
#include "editor/core/render/composite.h"
#include "editor/formats/psd/psd_import.h"
#include "tests/formats/psd_sections.h"

namespace dad {
namespace psd_import_test {

// Tests the PSD import at two levels. The PsdImport tests work on whole files: they encode a
// document to bytes, sometimes patch or cut those bytes, and compare what importPsd returns with
// the source, by layer properties and by flattened RGBA. The PsdLayers tests leave the byte format
// out: they fill PsdFile and PsdLayerRecord values by hand and call the layer steps directly, so
// the expected pixels and report items can be written out in full. Most file tests start from
// sampleDocument, so changing its layers or frames changes the names and counts they expect.
const Color kRed = packRgba(255, 0, 0);
const Color kGreen = packRgba(0, 255, 0);
const Color kBlue = packRgba(0, 0, 255, 200);

// 4 x 2 document: a closed group "Body" (blue label) holding "Arm" (clipped, opacity
// 0.5) over "Torso"; a hidden "Ghost" on top. Three frames; Torso's cels are A, A
// (linked), B.
Document sampleDocument() {
  Document doc = createDocument(4, 2);
  // Cel pixels are indices into this list: 1 is red, 2 green, 3 the partly transparent blue, and 0
  // is a colour with zero alpha, so it shows nothing.
  doc.palette->colors = {0, kRed, kGreen, kBlue};
  doc.layers.clear();
  doc.cels.clear();
  doc.frames.clear();
  for (double ms : {100.0, 150.0, 200.0}) {
    auto f = std::make_shared<Frame>();
    f->id = newId("frame");
    f->durationMs = ms;
    doc.frames.push_back(f);
  }
  const auto layer = [&](std::string name, LayerKind kind, std::optional<std::string> parent) {
    auto l = std::make_shared<Layer>();
    l->id = newId("layer");
    l->name = std::move(name);
    l->kind = kind;
    l->parentId = std::move(parent);
    // Later entries lie above earlier ones, so the order of the calls below is the stacking order,
    // with a group placed before its children. The round-trip test expects the names back in
    // exactly this order.
    doc.layers.push_back(l);
    return l;
  };
  LayerP body = layer("Body", LayerKind::Group, std::nullopt);
  body->collapsed = true;
  body->label = std::string(*labelColor("blue"));
  LayerP torso = layer("Torso", LayerKind::Image, body->id);
  LayerP arm = layer("Arm", LayerKind::Image, body->id);
  arm->clipped = true;
  arm->opacity = 0.5;
  LayerP ghost = layer("Ghost", LayerKind::Image, std::nullopt);
  ghost->visible = false;
  const auto cel = [&](const LayerP& l, std::size_t frame, Pixels px) {
    // The frame argument is an index into doc.frames, which must already be filled, because the
    // cel is stored under the ids of its layer and frame.
    CelP c = newCel(l->id, doc.frames[frame]->id, std::make_shared<Pixels>(std::move(px)));
    doc.cels.set(celKey(l->id, doc.frames[frame]->id), c);
    return c;
  };
  // Read in rows of four, the 1s fill the two left columns; the cel on the third frame fills the
  // two right ones. A frame that is lost or swapped therefore shows up as different pixels.
  CelP a = cel(torso, 0, {1, 1, 0, 0, 1, 1, 0, 0});
  CelP linked = cel(torso, 1, {});
  // The cel was made with an empty buffer of its own; pointing it at the first cel's pixels and
  // image id is what links the two. With only one of them shared, the pixels and the identity
  // would disagree.
  linked->pixels = a->pixels;
  linked->imageId = a->imageId;
  cel(torso, 2, {0, 0, 1, 1, 0, 0, 1, 1});
  // Arm and Ghost show one image on every frame.
  for (const auto& [l, px] : {std::pair{arm, Pixels{2, 0, 0, 0, 0, 0, 0, 0}}, std::pair{ghost, Pixels{0, 0, 0, 3, 0, 0, 0, 0}}}) {
    CelP first = cel(l, 0, px);
    for (std::size_t f = 1; f < 3; ++f) {
      CelP same = cel(l, f, {});
      same->pixels = first->pixels;
      same->imageId = first->imageId;
    }
  }
  return doc;
}

// Encodes the document with the chosen frame as its current one. The check is an EXPECT because
// ASSERT macros only work in functions returning void; when encoding fails, the test is marked as
// failed and goes on with an empty buffer.
PsdBytes exported(const Document& doc, const std::string& frames, std::size_t chosen = 0) {
  Result<PsdBytes> w = encodePsd(doc, {.parts = {}, .frameId = doc.frames[chosen]->id, .frames = frames});
  EXPECT_TRUE(w.has_value()) << (w ? "" : w.error());
  return w ? *w : PsdBytes{};
}

// Returns the first layer with that name. A missing name records a failure but still has to yield
// a valid reference, so the first layer stands in; the document must hold at least one.
const Layer& layerNamed(const Document& doc, const std::string& name) {
  for (const LayerP& l : doc.layers) {
    if (l->name == name) return *l;
  }
  ADD_FAILURE() << "no layer " << name;
  return *doc.layers.front();
}

// Renders one layer alone, so two documents can be compared without the layers around it. The
// layer is copied first because documents share layers by pointer, and editing the original would
// change the caller's document.
Pixels rgbaAt(const Document& doc, const Layer& layer, std::size_t frame) {
  Document one = doc;
  one.layers = {std::make_shared<Layer>(layer)};
  // The parent group is not in the one-layer list, so the link to it has to go. Forcing visibility
  // lets hidden layers such as Ghost be compared too; opacity stays as it is and is part of the
  // result.
  one.layers[0]->parentId.reset();
  one.layers[0]->visible = true;
  return flattenFrameRgba(one, doc.frames[frame]->id);
}

// Exports only the third frame, so the result has a single frame, and its frame 0 is compared with
// the source's frame 2. That is the frame where Torso shows its right-hand image.
TEST(PsdImport, ACurrentFrameExportComesBackAsTheSameLayers) {
  const Document doc = sampleDocument();
  const ImportResult r = importPsd(exported(doc, "current", 2));
  ASSERT_TRUE(r.ok) << r.error << " " << r.detail;
  EXPECT_TRUE(r.report.empty());
  const Document& got = *r.doc;
  EXPECT_EQ(got.width, 4);
  ASSERT_EQ(got.frames.size(), 1u);
  std::vector<std::string> names;
  for (const LayerP& l : got.layers) names.push_back(l->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Body", "Torso", "Arm", "Ghost"}));
  const Layer& body = layerNamed(got, "Body");
  EXPECT_EQ(body.kind, LayerKind::Group);
  EXPECT_TRUE(body.collapsed);
  EXPECT_EQ(body.label, doc.layers[0]->label);
  const Layer& arm = layerNamed(got, "Arm");
  EXPECT_EQ(arm.parentId, body.id);
  EXPECT_TRUE(arm.clipped);
  // PSD keeps opacity in one byte, so 0.5 cannot come back exactly: 0.5 x 255 is 127.5, and both
  // 127/255 and 128/255 lie within one step of it.
  EXPECT_NEAR(arm.opacity, 0.5, 1.0 / 255);
  EXPECT_FALSE(layerNamed(got, "Ghost").visible);
  EXPECT_FALSE(layerNamed(got, "Torso").clipped);
  for (const char* name : {"Torso", "Arm", "Ghost"}) {
    EXPECT_EQ(rgbaAt(got, layerNamed(got, name), 0), rgbaAt(doc, layerNamed(doc, name), 2)) << name;
  }
}

TEST(PsdImport, AnAnimationExportKeepsFramesDurationsAndLinkedCels) {
  const Document doc = sampleDocument();
  const PsdBytes file = exported(doc, "animation", 1);
  const std::optional<PsdInfo> info = psdInfo(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 4);
  EXPECT_EQ(info->frameCount, 3);
  // Only images count here: two for Torso, since its first two frames share one, plus Arm and
  // Ghost. The groups Body and Torso are left out.
  EXPECT_EQ(info->layerCount, 4);  // Torso became a group of its two images

  const ImportResult r = importPsd(file);
  ASSERT_TRUE(r.ok) << r.error << " " << r.detail;
  const Document& got = *r.doc;
  ASSERT_EQ(got.frames.size(), 3u);
  EXPECT_EQ(got.frames[1]->durationMs, 150);
  EXPECT_EQ(got.frames[2]->durationMs, 200);
  // The two exclusive images of Torso fold back into one layer.
  const Layer& torso = layerNamed(got, "Torso 1");
  EXPECT_EQ(layerNamed(got, "Torso").kind, LayerKind::Group);
  EXPECT_TRUE(std::find(r.report.begin(), r.report.end(),
                        ImportReportItem{.kind = "foldedAnimation", .name = "Torso 1", .layerCount = 2}) !=
              r.report.end());
  for (std::size_t f = 0; f < 3; ++f) {
    EXPECT_EQ(rgbaAt(got, torso, f), rgbaAt(doc, layerNamed(doc, "Torso"), f)) << "frame " << f;
  }
  // Equal pixels would not be enough here: the image ids must match, so that the cels are still
  // linked after export, import and folding.
  EXPECT_EQ(getCel(got, torso.id, got.frames[0]->id)->imageId, getCel(got, torso.id, got.frames[1]->id)->imageId);
  EXPECT_EQ(got.layers.size(), 5u);  // Body, Torso, Torso 1, Arm, Ghost

  const ImportResult unfolded = importPsd(file, {.foldExclusive = false});
  ASSERT_TRUE(unfolded.ok);
  // Without folding, Torso's two images stay separate layers, which gives six layers in place of
  // five.
  EXPECT_EQ(unfolded.doc->layers.size(), got.layers.size() + 1);
}

TEST(PsdImport, TheAnimationIsFoundUnderAnyResourceId) {
  const PsdBytes file = exported(sampleDocument(), "animation");
  // A file whose resource already has the expected id must come back byte for byte, so normalizing
  // twice does no harm.
  EXPECT_EQ(normalizeAnimationResource(file), file);
  const PsdBytes moved = setAnimationResourceId(file, 4001);
  // Proves that the id really changed; otherwise the next comparison would pass without testing
  // anything.
  ASSERT_NE(moved, file);
  EXPECT_EQ(normalizeAnimationResource(moved), file);
  const ImportResult r = importPsd(moved);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.doc->frames.size(), 3u);
}

TEST(PsdImport, CompositeModeAndFormatsItRefuses) {
  const Document doc = sampleDocument();
  const PsdBytes file = exported(doc, "current", 2);
  const ImportResult merged = importPsd(file, {.mode = "composite", .compositeName = "Merged"});
  ASSERT_TRUE(merged.ok);
  ASSERT_EQ(merged.doc->layers.size(), 1u);
  EXPECT_EQ(merged.doc->layers[0]->name, "Merged");
  // The merged image is compared with the whole source frame flattened, so Ghost must be absent
  // and Arm's clipping and opacity already applied.
  EXPECT_EQ(flattenFrameRgba(*merged.doc, merged.doc->frames[0]->id), flattenFrameRgba(doc, doc.frames[2]->id));

  struct Case {
    std::size_t at;  // big-endian u16 in the header
    std::uint16_t value;
    const char* error;
    const char* detail;
  };
  const Case cases[] = {
      {22, 16, "unsupportedFormat", "16-bit"},
      {22, 32, "unsupportedFormat", "32-bit"},
      {24, 4, "unsupportedFormat", "colorMode 4"},
      {4, 2, "parseFailed", "PSD version 2 is not supported"},
      {0, 0x2050, "parseFailed", "not a PSD file"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so just one header field is wrong at a time and the
    // error can be tied to it.
    PsdBytes patched = file;
    // The high byte goes first: 16 is written as 0 and 16, and 0x2050 as 0x20 and 0x50, which
    // overwrites the start of the signature.
    patched[c.at] = static_cast<std::uint8_t>(c.value >> 8);
    patched[c.at + 1] = static_cast<std::uint8_t>(c.value);
    const ImportResult r = importPsd(patched);
    EXPECT_EQ(r.error, c.error) << c.detail;
    EXPECT_EQ(r.detail, c.detail);
  }
}

TEST(PsdImport, OnlyEmptyGroupsFallBackToTheMergedImage) {
  PsdDocumentRecord record;
  record.width = 2;
  record.height = 1;
  PsdLayerRecord group;
  group.name = "Empty";
  // Setting children, even to an empty list, is what makes the record a group; a record without it
  // is an image layer.
  group.children.emplace();
  record.children = {group};
  record.imageData = {2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
  const PsdBytes file = writePsd(record).value();

  const ImportResult merged = importPsd(file, {.compositeName = "Picture"});
  ASSERT_TRUE(merged.ok);
  ASSERT_EQ(merged.doc->layers.size(), 1u);
  EXPECT_EQ(merged.doc->layers[0]->name, "Picture");

  // Cuts the file just before the merged image, leaving the layer section whole. With no picture
  // to fall back on, the import keeps the empty group and adds a layer named "Layer 1", while
  // composite mode has nothing to read and fails.
  const PsdBytes noMerged(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(test::psdMergedStart(file)));
  const ImportResult groups = importPsd(noMerged);
  ASSERT_TRUE(groups.ok) << groups.detail;
  ASSERT_EQ(groups.doc->layers.size(), 2u);
  EXPECT_EQ(groups.doc->layers[0]->name, "Empty");
  EXPECT_EQ(groups.doc->layers[1]->name, "Layer 1");
  EXPECT_EQ(importPsd(noMerged, {.mode = "composite"}).error, "noComposite");
}

TEST(PsdImport, DamagedFilesFailWithoutACrash) {
  const PsdBytes file = exported(sampleDocument(), "animation");
  // Tries every shorter length from zero up, so each field and each length prefix gets cut at some
  // point. psdInfo runs on the same bytes, and its result is ignored because only its survival
  // matters.
  for (std::size_t n = 0; n < file.size(); ++n) {
    const PsdBytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    const ImportResult r = importPsd(cut);
    // Only a cut inside the merged image's last rows can leave a readable file.
    if (n < test::psdMergedStart(file)) {
      EXPECT_FALSE(r.ok) << "cut at " << n;
    }
    (void)psdInfo(cut);
  }
  // A header claiming 65,535 x 65,535, and one claiming 30,000 x 30,000 over a few bytes.
  for (const std::uint8_t high : {std::uint8_t{0xFF}, std::uint8_t{0x75}}) {
    PsdBytes huge = file;
    huge[14] = huge[18] = high;
    huge[15] = huge[19] = static_cast<std::uint8_t>(high == 0xFF ? 0xFF : 0x30);
    huge[16] = huge[17] = 0;
    huge[12] = huge[13] = 0;
    const ImportResult r = importPsd(huge);
    EXPECT_EQ(r.error, "parseFailed");
    EXPECT_FALSE(psdInfo(huge) && psdInfo(huge)->width > 30000);
  }
}

TEST(PsdImport, ALayerClaimingAHugeRectangleIsRefusedByItsOwnData) {
  PsdBytes file = exported(sampleDocument(), "current");
  // The first layer record's bottom and right, after the header, the two empty
  // sections, both section lengths and the layer count.
  for (std::size_t at : {52u, 56u}) {
    // Writes 0x00007530, which is 30,000, as a big-endian 32-bit value. The header takes 26 bytes,
    // the two empty sections 4 each, the two lengths 4 each and the count 2, so the record starts
    // at 44; top and left fill 8 bytes, putting bottom at 52 and right at 56.
    file[at] = 0;
    file[at + 1] = 0;
    file[at + 2] = 0x75;
    file[at + 3] = 0x30;
  }
  const ImportResult r = importPsd(file);
  EXPECT_EQ(r.error, "parseFailed");
  EXPECT_FALSE(r.detail.empty());
}

// ---- the layer steps, on files built in memory ----------------------------------------

PsdImage filled(int w, int h, Color c) {
  PsdImage image{w, h, {}};
  for (int i = 0; i < w * h; ++i) {
    // A colour holds red in its highest byte and alpha in its lowest, so shifting from 24 down to
    // 0 writes R, G, B, A; kRed becomes 255, 0, 0, 255.
    for (int shift : {24, 16, 8, 0}) image.data.push_back(static_cast<std::uint8_t>(c >> shift));
  }
  return image;
}

PsdLayerRecord imageLayer(std::string name, PsdImage image, int left = 0, int top = 0) {
  PsdLayerRecord rec;
  rec.name = std::move(name);
  rec.imageData = std::move(image);
  rec.left = left;
  rec.top = top;
  rec.opacity = 1;
  return rec;
}

PsdLayerRecord groupOf(std::string name, std::vector<PsdLayerRecord> children) {
  PsdLayerRecord rec;
  rec.name = std::move(name);
  // The list is set even when it is empty, so the record still counts as a group.
  rec.children = std::move(children);
  rec.opacity = 1;
  return rec;
}

// Children are listed bottom first, so Blue paints over Red's second pixel. Hidden would turn
// pixels green if it were drawn, and Nothing adds no pixels, yet both count towards the childCount
// of 4.
TEST(PsdLayers, MasksCutAlphaAndMaskedGroupsFlattenTheirShownChildren) {
  PsdFile psd;
  psd.width = 3;
  psd.height = 1;
  PsdLayerRecord hidden = imageLayer("Hidden", filled(3, 1, kGreen));
  hidden.hidden = true;
  PsdLayerRecord blue = imageLayer("Blue", filled(1, 1, packRgba(0, 0, 255)), 1, 0);
  blue.blendMode = "multiply";
  PsdLayerRecord group = groupOf("Masked", {imageLayer("Red", filled(2, 1, kRed)), hidden, blue,
                                            groupOf("Nothing", {})});
  // Inside its one-pixel rectangle the mask keeps half; outside, its default keeps all.
  group.mask = PsdLayerMask{.left = 0, .top = 0, .width = 1, .height = 1, .defaultColor = 255, .image = {128}};
  group.clipping = true;
  group.layerColor = "none";
  PsdLayerRecord empty = imageLayer("Empty", {0, 0, {}});
  psd.children = {group, empty};

  const PsdEntries entries = psdStaticLayers(psd);
  ASSERT_EQ(entries.layers.size(), 1u);
  const ImportNode& flat = entries.layers[0];
  EXPECT_EQ(flat.name, "Masked");
  EXPECT_FALSE(flat.group || flat.clipped || flat.label);
  // Pixel 0 is red under the mask value 128, so its alpha drops from 255 to 128. Pixel 1 lies
  // outside the mask rectangle and keeps full alpha; it is pure blue because the multiply mode is
  // replaced by normal blending, where multiplying with red would give black. Pixel 2 is covered
  // by no shown child.
  EXPECT_EQ(*flat.rgba, (Pixels{255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 0, 0}));
  // The comparison includes order: the group's own items come before those of its children, and
  // the next top-level layer follows.
  const ImportReport want = {
      {.kind = "flattenedGroup", .name = "Masked", .childCount = 4},
      {.kind = "clippingIgnored", .name = "Masked"},
      {.kind = "normalizedBlend", .name = "Blue", .blendMode = "multiply"},
      {.kind = "skippedLayer", .name = "Empty"},
  };
  EXPECT_EQ(entries.report, want);

  group.mask->disabled = true;
  // The record was copied into the list earlier, so it must be assigned again for the change to
  // count. A disabled mask cuts no alpha, but the group is still flattened into one image.
  psd.children = {group};
  EXPECT_EQ(*psdStaticLayers(psd).layers[0].rgba, (Pixels{255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0}));
}

TEST(PsdLayers, GroupsKeepTheirStateAndLabels) {
  PsdFile psd;
  psd.width = psd.height = 1;
  PsdLayerRecord inner = imageLayer("", filled(1, 1, kRed));
  inner.layerColor = "violet";
  PsdLayerRecord closed = groupOf("Closed", {inner});
  closed.opened = false;
  closed.hidden = true;
  psd.children = {closed};
  const PsdEntries entries = psdStaticLayers(psd);
  ASSERT_EQ(entries.layers.size(), 1u);
  EXPECT_TRUE(entries.layers[0].group && entries.layers[0].collapsed && !entries.layers[0].visible);
  // A layer without a name gets the name "Layer".
  EXPECT_EQ(entries.layers[0].children[0].name, "Layer");
  EXPECT_EQ(entries.layers[0].children[0].label, std::string(*labelColor("violet")));
}

TEST(PsdLayers, FrameStatesCarryVisibilityAndOffsets) {
  PsdLayerRecord layer = imageLayer("Hop", filled(1, 1, kRed));
  // Frame 2 switches the layer off. Frame 4 has no enable value of its own, so it takes visibility
  // and offset from the entry for frame 3. Two entries carry an opacity, but the report names the
  // layer once.
  layer.animationFrames = std::vector<PsdAnimationFrame>{
      {.frames = {1}, .enable = true},
      {.frames = {2}, .enable = false},
      {.frames = {3}, .enable = true, .offset = PsdOffset{3, 0}, .opacity = 0.5},
      {.frames = {4}, .hasEnable = false, .opacity = 0.2},
  };
  ImportReport report;
  const auto states = psdLayerFrameStates(layer, {1, 2, 3, 4, 5}, report);
  ASSERT_EQ(states.size(), 5u);
  EXPECT_TRUE(states[0].visible && !states[0].offset);
  EXPECT_FALSE(states[1].visible);
  EXPECT_TRUE(states[2].visible);
  EXPECT_EQ(states[2].offset, (PsdOffset{3, 0}));
  EXPECT_TRUE(states[3].visible);  // carried from the entry before
  EXPECT_EQ(states[3].offset, (PsdOffset{3, 0}));
  EXPECT_TRUE(states[4].visible && !states[4].offset);  // listed nowhere: the layer's own state
  EXPECT_EQ(report, (ImportReport{{.kind = "frameOpacityDropped", .name = "Hop"}}));

  PsdFile psd;
  psd.width = 4;
  psd.height = 1;
  psd.children = {layer};
  const PsdEntries entries = psdAnimatedLayers(psd, {1, 2, 3});
  ASSERT_EQ(entries.layers.size(), 1u);
  const auto& frames = *entries.layers[0].rgbaFrames;
  // A shown frame without an offset reuses the layer's own buffer, and a hidden frame has a null
  // one.
  EXPECT_EQ(frames[0], entries.layers[0].rgba);
  EXPECT_FALSE(frames[1]);
  // The offset of 3 moves the red pixel from x = 0 to x = 3 on the four-pixel row. Its alpha stays
  // 255, since the frame opacity of 0.5 is dropped.
  EXPECT_EQ(*frames[2], (Pixels{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255}));
}

TEST(PsdLayers, ExclusiveSiblingsFoldWhenTheyMatch) {
  const auto entry = [](std::string name, double opacity, std::vector<bool> shown) {
    ImportNode n{.name = std::move(name), .opacity = opacity};
    n.rgba = std::make_shared<const Pixels>(Pixels{1, 2, 3, 255});
    std::vector<RgbaBuffer> frames;
    // A null buffer means the layer is not shown on that frame; the fold relies on this to see
    // which frames are taken.
    for (bool on : shown) frames.push_back(on ? n.rgba : nullptr);
    n.rgbaFrames = frames;
    return n;
  };
  ImportReport report;
  std::vector<ImportNode> folded =
      foldExclusiveLayers({entry("A", 1, {true, false}), entry("B", 1, {false, true})}, 2, report);
  ASSERT_EQ(folded.size(), 1u);
  EXPECT_EQ(folded[0].name, "A");
  EXPECT_TRUE((*folded[0].rgbaFrames)[0] && (*folded[0].rgbaFrames)[1]);
  EXPECT_EQ(report, (ImportReport{{.kind = "foldedAnimation", .name = "A", .layerCount = 2}}));

  report.clear();
  // Differing opacities stop the first pair from folding, since one layer could not keep both. In
  // the second pair both show on frame 1, so one would hide the other. Neither attempt may add to
  // the report.
  EXPECT_EQ(foldExclusiveLayers({entry("A", 1, {true, false}), entry("B", 0.5, {false, true})}, 2, report).size(), 2u);
  EXPECT_EQ(foldExclusiveLayers({entry("A", 1, {true, true}), entry("B", 1, {false, true})}, 2, report).size(), 2u);
  EXPECT_TRUE(report.empty());
}

TEST(PsdLayers, AnimationFramesNeedTwoFramesAndFollowTheFirstAnimation) {
  PsdFile psd;
  // Frames carry an id and a delay in seconds, and the animation lists ids in playing order. Id 9
  // matches no frame and is skipped, so 3, 9, 1 gives 3 and 1, lasting 250 and 500 ms.
  psd.animations = PsdAnimations{{{1, 0.5}, {2, std::nullopt}, {3, 0.25}}, {{3, 9, 1}}};
  const std::optional<PsdFrames> frames = psdAnimationFrames(psd);
  ASSERT_TRUE(frames);
  EXPECT_EQ(frames->ids, (std::vector<std::uint32_t>{3, 1}));
  EXPECT_EQ(frames->durationsMs, (std::vector<double>{250, 500}));
  psd.animations->animations.clear();
  // With no animation listed, the frames play in their stored order, and the one without a delay
  // gets 100 ms.
  EXPECT_EQ(psdAnimationFrames(psd)->durationsMs, (std::vector<double>{500, 100, 250}));
  psd.animations = PsdAnimations{{{1, 0.5}}, {}};
  EXPECT_FALSE(psdAnimationFrames(psd));
}

}  // namespace psd_import_test
}  // namespace dad
