/*
 * Checks the JSON summary that describeDocument builds from a document in memory. The helpers put
 * together small documents whose ids are readable names; each test then sets fields straight on
 * the layers, spans or parts and compares the output with JSON literals. describeLayers,
 * celLinkGroups and describeClipSection are also called on their own, and the full summary has to
 * agree with them. The JSON type keeps insertion order, so the order of keys is part of what is
 * checked.
 */
#include "editor/core/model/describe_document.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"
#include "tests/support/document_builder.h"

using namespace dad;
using J = nlohmann::ordered_json;

namespace {

// Items come back in insertion order for this JSON type. With the default nlohmann::json they
// would be sorted by name and the order checks would mean nothing.
std::vector<std::string> keysOf(const J& object) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

// The stack can be the document or a part, since both hold layers. The id doubles as the name, and
// an empty parent puts the layer at the top level.
template <class Stack>
LayerP layerIn(Stack& stack, const std::string& id, LayerKind kind = LayerKind::Image,
               std::optional<std::string> parent = {}) {
  return test::addLayer(stack, id, id, kind, std::move(parent));
}

// A w x h document with frames f1..fn and no layers; callers add what a case needs.
Document blankDoc(int w, int h, int frames) {
  Document doc = test::emptyDocument(w, h);
  // Frame ids count from 1 while described positions count from 0, so "f2" shows up as position 1
  // in the tests below.
  for (int i = 1; i <= frames; ++i) test::addFrame(doc, "f" + std::to_string(i));
  return doc;
}

// Here frame ids start at "-f0" and carry the id of the part, so they cannot be confused with the
// document's frames or with those of another part.
ClipP addPart(Document& doc, const std::string& id, int frames = 1) {
  ClipP clip = test::addClip(doc, id, "name of " + id, 2, 3);
  for (int i = 0; i < frames; ++i) test::addFrame(*clip, id + "-f" + std::to_string(i));
  return clip;
}

// The frame ids belong to the stack that receives the layer, not to the part being placed. They
// are not checked, so a test can pass one that does not exist. Phase, repeat, position, easing and
// path stay at their defaults.
template <class Stack>
LayerP placeIn(Stack& stack, const std::string& layerId, const std::string& clipId,
               const std::string& from, const std::string& to) {
  auto l = layerIn(stack, layerId, LayerKind::Clip);
  Placement p;
  p.clipId = clipId;
  p.fromFrameId = from;
  p.toFrameId = to;
  l->placement = p;
  return l;
}

}  // namespace

TEST(DescribeDocument, NewDocumentHasDefaultsAndNoOptionalFields) {
  Document doc = createDocument(4, 3);
  // createDocument makes these ids itself, so the expected JSON has to take them from the
  // document. They are references into it and hold as long as its layers and frames stay in place.
  const auto& layerId = doc.layers[0]->id;
  const auto& frameId = doc.frames[0]->id;
  J d = describeDocument(doc);
  EXPECT_EQ(keysOf(d), (std::vector<std::string>{"width", "height", "palette", "paletteNames", "layers",
                                                 "frames", "deformers", "links", "tweens", "tags", "ramps",
                                                 "variants", "slices", "terrains", "selections", "meta"}));
  EXPECT_EQ(d["width"], 4);
  EXPECT_EQ(d["height"], 3);
  EXPECT_EQ(d["palette"], J::parse(R"(["transparent"])"));
  EXPECT_EQ(d["paletteNames"], J::parse("[null]"));
  J layer = J::parse(R"({"id":"","name":"Layer 1","visible":true,"effectiveVisible":true,"kind":"image",
      "parentId":null,"collapsed":false,"label":null,"locked":false,"effectiveLocked":false,
      "alphaLocked":false,"clipped":false,"clipBaseId":null,"opacity":1,"outline":null,"placement":null})");
  layer["id"] = layerId;
  ASSERT_EQ(d["layers"].size(), 1u);
  EXPECT_EQ(d["layers"][0], layer);
  EXPECT_EQ(keysOf(d["layers"][0]), keysOf(layer));
  EXPECT_EQ(d["frames"], (J::array({J{{"id", frameId}, {"durationMs", 100}, {"layerOrder", nullptr}}})));
  // Empty lists are written as [], so a reader can loop over these keys without testing for them
  // first.
  for (const char* empty : {"deformers", "links", "tweens", "tags", "ramps", "variants", "slices", "terrains",
                            "selections"})
    EXPECT_EQ(d[empty], J::array()) << empty;
  EXPECT_EQ(d["meta"], J::object());
}

TEST(DescribeDocument, OptionalFieldsAppearOnlyWhenSet) {
  Document doc = createDocument(2, 2);
  // Set but empty must look the same as unset in the output.
  doc.exports = std::vector<ExportRecipe>{};
  EXPECT_FALSE(describeDocument(doc).contains("exports")) << "an empty recipe list is left out";

  ExportRecipe recipe;
  recipe.name = "sheet";
  recipe.kind = "spritesheet";
  recipe.scale = 2;
  recipe.templ = "{title}";
  // The fields that are set come out as layout, wrap and spacing; the empty optionals leave no key
  // behind, not even a null.
  recipe.sheet = SheetOptions{"rows", SheetWrap{"columns", 4, std::nullopt}, 1, std::nullopt, std::nullopt};
  // An optional that holds false is still set, so "writeJson" must appear. A test on its truth
  // instead of its presence would lose it.
  recipe.writeJson = false;
  // The list of pairs turns into an object keyed by the first element. No part called Hero exists
  // in this document; the recipe is copied without looking it up.
  recipe.parts = std::vector<std::pair<std::string, std::string>>{{"Hero", "bake"}};
  doc.exports = std::vector<ExportRecipe>{recipe};
  doc.tile = "both";
  doc.meta.role = "tile";
  doc.meta.baseSize = 16;
  J d = describeDocument(doc);
  EXPECT_EQ(d["tile"], "both");
  EXPECT_EQ(d["meta"], J::parse(R"({"role":"tile","baseSize":16})"));
  EXPECT_EQ(d["exports"], J::parse(R"([{"name":"sheet","kind":"spritesheet","scale":2,"template":"{title}",
      "sheet":{"layout":"rows","wrap":{"kind":"columns","columns":4},"spacing":1},
      "writeJson":false,"parts":{"Hero":"bake"}}])"));
  EXPECT_EQ(keysOf(d).back(), "exports");
  EXPECT_FALSE(d.contains("clips"));
}

TEST(DescribeDocument, PaletteRampsAndVariantsAreColourTexts) {
  Document doc = createDocument(1, 1);
  // Colours are packed as 0xRRGGBBAA. 0xff0000ff is opaque and is written without alpha as
  // "#ff0000", 0x00ff0080 keeps its alpha as "#00ff0080", and 0 becomes "transparent".
  doc.palette->colors = {0, 0xff0000ff, 0x00ff0080};
  // Two names for three colours: the missing one is filled up with null so that both lists have
  // the same length.
  doc.palette->names = std::vector<std::optional<std::string>>{std::nullopt, "red"};
  // A variant lists its changes by index. Entry 0 is empty and entry 2 is not there, so both fall
  // back to the base palette and the description still shows all three colours.
  PaletteVariant night{"variant-n", "night", {std::nullopt, 0x000080ff}};
  doc.palette->variants = std::vector<PaletteVariant>{night};
  // The variant is active, yet "palette" must keep the base colours: index 1 stays "#ff0000" and
  // does not turn into "#000080".
  doc.palette->activeVariantId = "variant-n";
  // Index 9 is past the end of the three colours. The ramp keeps the index as stored and gives
  // "transparent" for its colour.
  doc.ramps.push_back(Ramp{"ramp-1", "reds", {1, 2, 9}, RampCycle{true, 50, "pingpong"}});
  doc.ramps.push_back(Ramp{"ramp-2", "plain", {2, 1}, std::nullopt});
  J d = describeDocument(doc);
  EXPECT_EQ(d["palette"], J::parse(R"(["transparent","#ff0000","#00ff0080"])")) << "no variant applied";
  EXPECT_EQ(d["paletteNames"], J::parse(R"([null,"red",null])"));
  EXPECT_EQ(d["variants"], J::parse(R"([{"id":"variant-n","name":"night",
      "colors":["transparent","#000080","#00ff0080"]}])"));
  EXPECT_EQ(d["ramps"], J::parse(R"([
      {"id":"ramp-1","name":"reds","indices":[1,2,9],"colors":["#ff0000","#00ff0080","transparent"],
       "cycle":{"enabled":true,"stepMs":50,"direction":"pingpong"}},
      {"id":"ramp-2","name":"plain","indices":[2,1],"colors":["#00ff0080","#ff0000"],"cycle":null}])"));
}

TEST(DescribeDocument, LayerTreeFactsAreDerived) {
  Document doc = blankDoc(2, 2, 1);
  layerIn(doc, "base");
  auto group = layerIn(doc, "g", LayerKind::Group);
  layerIn(doc, "inner", LayerKind::Image, "g");
  auto top = layerIn(doc, "top");
  // The flags are set on the group alone. The inner layer keeps its own values and must show the
  // group's effect in the two effective fields.
  group->visible = false;
  group->locked = true;
  group->collapsed = true;
  // Going down from "top", "inner" comes first but has another parent, so the search passes it and
  // stops at the group itself, which is unclipped and at the same level.
  top->clipped = true;
  top->opacity = 0.5;
  top->label = "red";
  top->alphaLocked = true;
  top->outline = LayerOutline{2, 1, "circle", "both"};
  J layers = describeLayers(doc);
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_EQ(layers[1]["kind"], "group");
  EXPECT_EQ(layers[1]["collapsed"], true);
  EXPECT_EQ(layers[2]["visible"], true);
  EXPECT_EQ(layers[2]["effectiveVisible"], false) << "inside a hidden group";
  EXPECT_EQ(layers[2]["locked"], false);
  EXPECT_EQ(layers[2]["effectiveLocked"], true) << "inside a locked group";
  EXPECT_EQ(layers[2]["parentId"], "g");
  EXPECT_EQ(layers[3]["clipBaseId"], "g") << "the nearest unclipped layer of the same parent";
  EXPECT_EQ(layers[3]["opacity"], 0.5);
  EXPECT_EQ(layers[3]["label"], "red");
  EXPECT_EQ(layers[3]["alphaLocked"], true);
  EXPECT_EQ(layers[3]["outline"], J::parse(R"({"color":2,"width":1,"shape":"circle","place":"both"})"));
  EXPECT_EQ(layers[0]["clipBaseId"], nullptr);
}

TEST(DescribeDocument, LinkGroupsListSharedImagesInFrameOrder) {
  Document doc = blankDoc(1, 1, 4);
  layerIn(doc, "a");
  layerIn(doc, "b");
  // Every cel below holds this same pixel buffer under different image names. Groups that went by
  // the pointer would merge all of them, so the test forces them to go by image name.
  auto shared = std::make_shared<Pixels>(1, 1);
  auto celWith = [&](const std::string& layer, const std::string& frame, const std::string& image) {
    doc.cels.set(celKey(layer, frame), std::make_shared<Cel>(Cel{layer, frame, image, shared}));
  };
  // Inserted out of frame order: the groups still list frames in frame order.
  celWith("a", "f3", "image-x");
  celWith("a", "f1", "image-x");
  celWith("a", "f4", "image-x");
  // An image used by one frame is not a link and gives no group.
  celWith("a", "f2", "image-lone");
  celWith("b", "f2", "image-y");
  celWith("b", "f4", "image-y");
  // image-z is added after image-y but starts at f1, so its group must come first: within a layer,
  // groups are ordered by their earliest frame.
  celWith("b", "f1", "image-z");
  celWith("b", "f3", "image-z");
  celWith("b", "gone", "image-y");  // a cel of a frame that no longer exists
  EXPECT_EQ(celLinkGroups(doc), J::parse(R"([
      {"layerId":"a","frameIds":["f1","f3","f4"]},
      {"layerId":"b","frameIds":["f1","f3"]},
      {"layerId":"b","frameIds":["f2","f4"]}])"));
  EXPECT_EQ(describeDocument(doc)["links"], celLinkGroups(doc));
}

// Many frames, images that come back after others and after gaps, one image on two
// layers (a set of each), and cels of a layer that is gone.
TEST(DescribeDocument, LinkGroupsHoldAcrossManyFramesAndLayers) {
  Document doc = blankDoc(1, 1, 40);
  layerIn(doc, "a");
  layerIn(doc, "b");
  auto shared = std::make_shared<Pixels>(1, 1);
  auto celWith = [&](const std::string& layer, int frame, const std::string& image) {
    const std::string id = "f" + std::to_string(frame);
    doc.cels.set(celKey(layer, id), std::make_shared<Cel>(Cel{layer, id, image, shared}));
  };
  J expected = J::array();
  for (int f = 1; f <= 40; ++f) {
    if (f % 5 == 0) continue;  // no cel
    // Leaving out multiples of 5 gives 32 cels on this layer, and the three image names take
    // turns, so each image comes back after the others and across gaps.
    celWith("a", f, "image-" + std::to_string(f % 3));
    // Layer b is filled from the last frame backwards. f = 1..20 puts image-1 on frames 40 down to
    // 21, and later values of f give frames 20 down to 1 an image of their own, which forms no
    // group. image-1 is also used on layer a, but the sets stay separate.
    celWith("b", 41 - f, f <= 20 ? "image-1" : "own-" + std::to_string(f));
    celWith("gone", f, "image-1");
  }
  // The remainders are in order of first appearance: frame 1 gives 1, frame 2 gives 2 and frame 3
  // gives 0. The groups of layer a must come out in that order.
  for (int r : {1, 2, 0}) {
    J frames = J::array();
    for (int f = 1; f <= 40; ++f)
      if (f % 5 != 0 && f % 3 == r) frames.push_back("f" + std::to_string(f));
    expected.push_back({{"layerId", "a"}, {"frameIds", frames}});
  }
  J frames = J::array();
  // The skip is on the loop value that wrote the cel, so it is undone with 41 - f. Frames 21, 26,
  // 31 and 36 have no cel, and the group starts at f22.
  for (int f = 21; f <= 40; ++f)
    if ((41 - f) % 5 != 0) frames.push_back("f" + std::to_string(f));
  expected.push_back({{"layerId", "b"}, {"frameIds", frames}});
  EXPECT_EQ(celLinkGroups(doc), expected);
}

TEST(DescribeDocument, TweensAndTagsCarryFramePositions) {
  Document doc = blankDoc(4, 4, 6);
  layerIn(doc, "a");
  auto span = [&](const std::string& id, const std::string& from, const std::string& to) {
    auto s = std::make_shared<TweenSpan>();
    s->id = id;
    s->layerId = "a";
    s->fromFrameId = from;
    s->toFrameId = to;
    // The document shares ownership of the span, so what a test sets on the returned pointer later
    // is seen by describeDocument. Path, wave and params are left empty here; the one a test fills
    // in decides the "kind" in the output.
    doc.tweens.push_back(s);
    return s;
  };
  auto path = span("tween-p", "f2", "f5");
  // f2 to f5 are positions 1 to 4. "frameIds" leaves out the starting frame and lists f3, f4 and
  // f5.
  path->path = TweenPath{{{0, 0}, {3, 1.5}}, false, true};
  path->easing = "easeIn";
  auto wave = span("tween-w", "f6", "f4");
  wave->wave = Wave{"y", 2, 4, 1, "low"};
  auto rotate = span("tween-r", "f1", "f2");
  // A deformer span takes its kind from the params, and neither the angle nor any other parameter
  // is written out. The easing was not set and comes out as "linear".
  rotate->params = DeformerParams{};
  rotate->params->kind = "rotate";
  // Also written backwards, so f5 to f3 becomes 2 to 4. Unlike a tween span, a tag lists both of
  // its end frames.
  auto tag = std::make_shared<FrameTag>(FrameTag{"tag-1", "walk", "f5", "f3", "pingpong", "#6E7074"});
  doc.tags.push_back(tag);

  J d = describeDocument(doc);
  EXPECT_EQ(d["tweens"][0], J::parse(R"({"id":"tween-p","layerId":"a","from":1,"to":4,
      "frameIds":["f3","f4","f5"],"kind":"path","easing":"easeIn",
      "path":{"points":[{"x":0,"y":0},{"x":3,"y":1.5}],"smooth":false,"closed":true}})"));
  EXPECT_EQ(d["tweens"][1], J::parse(R"({"id":"tween-w","layerId":"a","from":3,"to":5,
      "frameIds":["f5","f6"],"kind":"wave","easing":"linear",
      "wave":{"axis":"y","amplitude":2,"wavelength":4,"cycles":1,"anchor":"low"}})"))
      << "a span written from the later frame starts at the earlier one";
  EXPECT_EQ(d["tweens"][2], J::parse(R"({"id":"tween-r","layerId":"a","from":0,"to":1,
      "frameIds":["f2"],"kind":"rotate","easing":"linear"})"));
  EXPECT_EQ(d["tags"], J::parse(R"([{"id":"tag-1","name":"walk","from":2,"to":4,
      "frameIds":["f3","f4","f5"],"direction":"pingpong","color":"#6E7074"}])"));
}

TEST(DescribeDocument, PlacementsDescribeTheirBandLowToHigh) {
  Document doc = blankDoc(4, 4, 5);
  addPart(doc, "clip-a", 3);
  // The ids stay as written, f4 then f2, while the positions are sorted to 1 and 3. A reader that
  // needs the direction has to take it from the ids.
  auto reversed = placeIn(doc, "P", "clip-a", "f4", "f2");
  reversed->placement->phase = 2;
  reversed->placement->repeat = 3;
  reversed->placement->x = -1;
  reversed->placement->y = 7;
  reversed->placement->easing = "easeOut";
  reversed->placement->path = TweenPath{{{1, 2}}, true, false};
  // The missing frame gets -1 and f3 gets 2, and after sorting the missing end becomes "from"
  // although it was given as the end. Repeat was not set, which is described as "loop".
  placeIn(doc, "Q", "clip-a", "f3", "gone");
  layerIn(doc, "R", LayerKind::Clip);

  J layers = describeDocument(doc)["layers"];
  EXPECT_EQ(layers[0]["placement"], J::parse(R"({"clipId":"clip-a","fromFrameId":"f4","toFrameId":"f2",
      "from":1,"to":3,"phase":2,"repeat":3,"x":-1,"y":7,
      "path":{"points":[{"x":1,"y":2}],"smooth":true,"closed":false},"easing":"easeOut"})"));
  EXPECT_EQ(layers[1]["placement"]["from"], -1) << "a missing end counts as position -1";
  EXPECT_EQ(layers[1]["placement"]["to"], 2);
  EXPECT_EQ(layers[1]["placement"]["repeat"], "loop");
  EXPECT_EQ(layers[1]["placement"]["path"], nullptr);
  EXPECT_EQ(layers[2]["placement"], nullptr) << "a clip layer without a placement";
  EXPECT_EQ(layers[2]["kind"], "clip");
}

TEST(DescribeDocument, SelectionsSlicesAndTerrains) {
  Document doc = createDocument(32, 32);
  const auto layerId = doc.layers[0]->id;
  SavedSelection row{"sel-1", "row", Pixels(32 * 32, 0)};
  // The mask is stored row by row, so pixel (x, 2) is at 2 * 32 + x. Three pixels from x = 4 to 6
  // give bounds of 3 x 1 at (4, 2).
  for (int x = 4; x < 7; ++x) row.mask[2 * 32 + x] = 1;
  doc.selections.push_back(row);
  doc.selections.push_back(SavedSelection{"sel-2", "none", Pixels(32 * 32, 0)});
  // The slice starts left of the canvas, and its x is reported as -2 without being clamped.
  doc.slices.push_back(Slice{"slice-1", "head", -2, 3, 5, 6, false});
  // Three of these cell values are nonzero but "cells" is 2, so it is not a count of nonzero
  // values. Counting the values with the lowest bit set, 1 and 3, gives this 2 and also the 1 of
  // the next terrain.
  doc.terrains.push_back(Terrain{"terrain-1", "grass", 4, layerId, 0, 0, 2, 2, Pixels{1, 0, 3, 2}});
  // The base block is 8 px wide for a tile of 4, so at x = 30 it would end at 38 on a canvas of
  // 32. The terrain is still described, with the error added to it.
  doc.terrains.push_back(Terrain{"terrain-2", "edge", 4, layerId, 30, 0, 1, 1, Pixels{1}});

  J d = describeDocument(doc);
  EXPECT_EQ(d["selections"], J::parse(R"([
      {"id":"sel-1","name":"row","pixels":3,"bounds":{"x":4,"y":2,"w":3,"h":1}},
      {"id":"sel-2","name":"none","pixels":0,"bounds":{"x":0,"y":0,"w":0,"h":0}}])"));
  EXPECT_EQ(d["slices"],
            J::parse(R"([{"id":"slice-1","name":"head","x":-2,"y":3,"w":5,"h":6,"export":false}])"));
  J grass = J::parse(R"({"id":"terrain-1","name":"grass","tile":4,"baseLayerId":"","baseX":0,"baseY":0,
      "cols":2,"rows":2,"cells":2})");
  grass["baseLayerId"] = layerId;
  EXPECT_EQ(d["terrains"][0], grass) << "a valid terrain has no error field";
  EXPECT_EQ(d["terrains"][1]["cells"], 1);
  EXPECT_EQ(d["terrains"][1]["error"], "the 8x12 base block at (30, 0) is not fully on the canvas");
}

TEST(DescribeDocument, PartsListTheirContentsAndEveryUser) {
  Document doc = blankDoc(4, 4, 2);
  auto a = addPart(doc, "clip-a", 2);
  auto b = addPart(doc, "clip-b");
  b->exportMode = "bake";
  layerIn(*a, "pa");
  test::putBlankCel(*a, "pa", "clip-a-f0");
  // Both frames now use one image, which is what makes the part's own "links" list non-empty.
  test::linkCel(*a, "pa", "clip-a-f0", "clip-a-f1");
  a->frames[1]->durationMs = 40;
  // b is placed from inside a (listed after) and from the document (listed first).
  placeIn(*a, "AB", "clip-b", "clip-a-f1", "clip-a-f0");
  placeIn(doc, "DB", "clip-b", "f1", "f2");
  placeIn(doc, "DA", "clip-a", "f1", "f1");

  J d = describeDocument(doc);
  std::vector<std::string> keys = keysOf(d);
  EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()),
            (std::vector<std::string>{"clips", "clipDepth"}));
  // The longest chain is clip-a with clip-b inside it, which counts as 2. The document itself is
  // not a level.
  EXPECT_EQ(d["clipDepth"], 2);
  ASSERT_EQ(d["clips"].size(), 2u);
  J pa = d["clips"][0];
  EXPECT_EQ(keysOf(pa), (std::vector<std::string>{"id", "name", "width", "height", "frames", "layers",
                                                  "links", "usedBy", "exportMode"}));
  EXPECT_EQ(pa["name"], "name of clip-a");
  EXPECT_EQ(pa["width"], 2);
  EXPECT_EQ(pa["height"], 3);
  EXPECT_EQ(pa["frames"],
            J::parse(R"([{"id":"clip-a-f0","durationMs":100},{"id":"clip-a-f1","durationMs":40}])"));
  ASSERT_EQ(pa["layers"].size(), 2u);
  EXPECT_EQ(pa["layers"][1]["placement"]["from"], 0) << "positions among the part's own frames";
  EXPECT_EQ(pa["layers"][1]["placement"]["to"], 1);
  EXPECT_EQ(pa["links"], J::parse(R"([{"layerId":"pa","frameIds":["clip-a-f0","clip-a-f1"]}])"));
  EXPECT_EQ(pa["usedBy"], J::parse(R"([{"layerId":"DA","inClipId":null}])"));
  EXPECT_EQ(pa["exportMode"], "explode");
  EXPECT_EQ(d["clips"][1]["usedBy"],
            J::parse(R"([{"layerId":"DB","inClipId":null},{"layerId":"AB","inClipId":"clip-a"}])"));
  EXPECT_EQ(d["clips"][1]["exportMode"], "bake");
  // Without parts the section is an empty object, so neither "clips" nor "clipDepth" is added to
  // the description.
  EXPECT_EQ(describeClipSection(blankDoc(1, 1, 1)), J::object());
}

TEST(DescribeDocument, DeepNestingWarnsOnlyAboveEight) {
  for (int depth : {8, 9}) {
    Document doc = blankDoc(1, 1, 1);
    for (int i = 0; i < depth; ++i) addPart(doc, "clip-" + std::to_string(i));
    // Each part holds the next one and the last holds none, which gives a single chain as deep as
    // the number of parts. 8 is the deepest that passes without a warning, and 9 is the first that
    // has one.
    for (int i = 0; i + 1 < depth; ++i)
      placeIn(*doc.clips[static_cast<std::size_t>(i)], "L" + std::to_string(i),
              "clip-" + std::to_string(i + 1), "clip-" + std::to_string(i) + "-f0",
              "clip-" + std::to_string(i) + "-f0");
    placeIn(doc, "top", "clip-0", "f1", "f1");
    J section = describeClipSection(doc);
    EXPECT_EQ(section["clipDepth"], depth);
    if (depth == 9)
      EXPECT_EQ(section["clipDepthWarning"],
                "parts are nested 9 deep (over 8): allowed, but compositing may get slow");
    else
      EXPECT_FALSE(section.contains("clipDepthWarning"));
  }
}

TEST(DescribeDocument, DeformersAndFrameOrdersAreCopied) {
  Document doc = blankDoc(1, 1, 2);
  // The document has no layers called "b" or "a". The order is copied as stored, without being
  // checked against the layers, and the fractional duration is not rounded.
  doc.frames[1]->layerOrder = std::vector<std::string>{"b", "a"};
  doc.frames[1]->durationMs = 12.5;
  Deformer d;
  d.id = "deformer-1";
  d.name = "bend";
  // The params have a kind but no size or points. That is enough, because a deformer is described
  // by its id, name and kind.
  d.params.kind = "mesh";
  doc.deformers.push_back(d);
  J out = describeDocument(doc);
  EXPECT_EQ(out["frames"][1], J::parse(R"({"id":"f2","durationMs":12.5,"layerOrder":["b","a"]})"));
  EXPECT_EQ(out["deformers"], J::parse(R"([{"id":"deformer-1","name":"bend","kind":"mesh"}])"));
}
