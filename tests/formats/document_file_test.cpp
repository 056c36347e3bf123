/*
 * Tests the reading and writing of document files, from the current layout back to the unversioned
 * one. Small JSON texts go through readDocument or readDocumentText, and the result is one of
 * three things: a document, an error text or NotADocument. The tests then look at the repaired
 * document, or write it again with documentFileText and compare bytes. A recurring rule is that a
 * bad optional item is dropped or repaired while a bad skeleton fails the whole read. Most cases
 * start from fileWith, whose 2x2 canvas, two frames, three colours and single layer L1 decide
 * which indices and sizes count as valid.
 */
#include "editor/formats/document/document_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/values/json_text.h"
#include "editor/core/model/labels.h"
#include "editor/core/colour/palette.h"
#include "tests/support/document_builder.h"

namespace dad {
namespace {


// The frame gets a fresh id on each call, yet the tests can compare whole texts because frames are
// written without ids and cels name their frame by position. Layer ids are written, so that one is
// fixed.
Document twoPixelDocument() {
  Document doc = test::emptyDocument(2, 1);
  doc.palette->colors = {0, parseColor("#ff0000")};
  test::addLayer(doc, "layer-a", "Layer 1");
  const std::string frameId = test::addFrame(doc, newId("frame"))->id;
  test::putCel(doc, "layer-a", frameId, {1, 0});
  return doc;
}

// A failed read is recorded without stopping the test, and a 1x1 document stands in so that the
// caller has something to go on with. Later failures in the same test may only follow from this
// one.
Document readOk(const DocumentRead& read) {
  const Document* doc = readDocumentResult(read);
  if (!doc) {
    const std::string* error = readDocumentError(read);
    ADD_FAILURE() << "not read: " << (error ? *error : "not a document");
    return createDocument(1, 1);
  }
  return *doc;
}

TEST(DocumentFile, WritesTheSmallestDocumentByteForByte) {
  const std::string expected = R"({
  "version": 4,
  "width": 2,
  "height": 1,
  "meta": {},
  "palette": [
    "transparent",
    "#ff0000"
  ],
  "frames": [
    {
      "durationMs": 100
    }
  ],
  "layers": [
    {
      "id": "layer-a",
      "name": "Layer 1",
      "visible": true,
      "opacity": 1
    }
  ],
  "images": [
    "AQA="
  ],
  "cels": [
    {
      "layer": 0,
      "frame": 0,
      "image": 0
    }
  ],
  "deformers": []
})";
  // The whole text is compared, so key order, the two-space indent, the empty "meta" and
  // "deformers" and the lack of a final newline are all part of the format. Palette entry 0 is
  // written as the word "transparent", and the pixels {1, 0} as one base64 string that the cel
  // names by its index.
  EXPECT_EQ(documentFileText(twoPixelDocument()), expected);
}

TEST(DocumentFile, RoundTripGivesTheSameBytes) {
  Document doc = twoPixelDocument();
  std::string first = documentFileText(doc);
  Document back = readOk(readDocumentText(first));
  // Comparing texts rather than documents leaves out what the file does not hold, such as frame
  // ids.
  EXPECT_EQ(documentFileText(back), first);
}

}  // namespace
}  // namespace dad

namespace dad {
namespace {

// A version-4 file around the given extra keys (a 2x2 canvas, two frames, one layer).
FileJson fileWith(const char* extra) {
  // The object is left open here so that extra members can be added; the closing brace follows
  // below. The text in extra must be bare members without braces around them or a comma in front.
  std::string text = R"({"version":4,"width":2,"height":2,"palette":["transparent","#ff0000","#00ff00"],
    "frames":[{"durationMs":100},{"durationMs":50}],
    "layers":[{"id":"L1","name":"Layer 1","visible":true,"opacity":1}],
    "images":["AQIAAQ=="],"cels":[{"layer":0,"frame":0,"image":0}])";
  std::string more = extra;
  // The comma is added only when something follows, since a trailing comma would make the parse
  // throw.
  if (!more.empty()) text += "," + more;
  text += "}";
  FileJson base = FileJson::parse(text);
  return base;
}

// Takes JSON that is already parsed, so it skips the text-level checks that readDocumentText
// makes, such as the nesting limit. On failure it goes on with a 1x1 document, as readOk does.
Document readFile(const FileJson& file) {
  DocumentRead read = readDocument(file);
  if (const Document* doc = readDocumentResult(read)) return *doc;
  const std::string* error = readDocumentError(read);
  ADD_FAILURE() << "not read: " << (error ? *error : "not a document");
  return createDocument(1, 1);
}

// NotADocument is neither a document nor an error. It covers values that are not objects, a
// missing or zero size, and a version the reader does not know: the version 7 text has a full
// skeleton, so only its number can be the cause.
TEST(DocumentFile, RefusesWhatIsNotADocument) {
  const char* notDocuments[] = {"[]", "3", R"({"width":0,"height":2})", R"({"width":2})",
                                R"({"version":7,"width":2,"height":2,"palette":[],"layers":[],"cels":[]})"};
  for (const char* text : notDocuments)
    EXPECT_TRUE(std::holds_alternative<NotADocument>(readDocument(FileJson::parse(text)))) << text;
}

TEST(DocumentFile, BrokenSkeletonsFailWithAnError) {
  // Each text has a positive size and a known or absent version, so it is taken for a document and
  // then fails on one broken part. The seventh shows that a bad image text is fatal once a cel
  // names it.
  const char* broken[] = {
      R"({"version":4,"width":2,"height":2,"layers":[],"cels":[]})",
      R"({"version":4,"width":2,"height":2,"palette":{},"layers":[],"cels":[]})",
      R"({"version":4,"width":2,"height":2,"palette":[3],"layers":[],"cels":[]})",
      R"({"version":4,"width":2,"height":2,"palette":[],"layers":[null],"cels":[]})",
      R"({"version":4,"width":2,"height":2,"palette":[],"layers":[],"cels":[],"frames":[null]})",
      R"({"version":4,"width":2,"height":2,"palette":[],"layers":[],"cels":[],"images":"x"})",
      R"({"version":4,"width":2,"height":2,"palette":[],"layers":[{"id":"a"}],"images":["!!"],
          "cels":[{"layer":0,"frame":0,"image":0}]})",
      R"({"version":4,"width":1e9,"height":2,"palette":[],"layers":[],"cels":[]})",
      R"({"version":3,"width":2,"height":2,"palette":[],"frames":[],"layers":[],"cels":[null]})",
      R"({"width":2,"height":2,"layers":[{"name":"a"}]})",
  };
  for (const char* text : broken) {
    DocumentRead read = readDocument(FileJson::parse(text));
    EXPECT_NE(readDocumentError(read), nullptr) << text;
  }
  // Text that is cut off and so is not JSON at all also gives an error, not NotADocument.
  EXPECT_NE(readDocumentError(readDocumentText("{\"version\":4,")), nullptr);
}

TEST(DocumentFile, DeepNestingIsRefusedBeforeParsing) {
  // Gives depth opening brackets and as many closing ones, which is valid JSON of exactly that
  // depth.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Members after the deep one make the parser's object grow, which copies what it holds.
  auto file = [](const std::string& meta, bool images) {
    return R"({"version":4,"width":1,"height":1,"meta":)" + meta +
           R"(,"palette":[],"layers":[{"id":"a"}],"frames":[{}],"cels":[])" +
           (images ? R"(,"images":["AA=="])" : "") + R"(,"tags":[],"ramps":[]})";
  };
  const std::string deep = "the file's lists and objects nest more than 512 levels deep";
  // With an "images" list the reader takes the strings out before parsing, and without one it
  // parses the text whole. The limit has to hold on both ways.
  for (bool images : {true, false}) {
    SCOPED_TRACE(images ? "image strings taken out" : "whole text parsed");
    // 512 is the smallest depth that must fail: with the object around it the file is 513 levels
    // deep, one over the limit.
    for (int depth : {60000, 200000, 512}) {
      const DocumentRead read = readDocumentText(file(nested(depth), images));
      const std::string* error = readDocumentError(read);
      ASSERT_NE(error, nullptr) << depth;
      EXPECT_EQ(*error, deep);
    }
    // The top-level object is one level: 511 more still read, and brackets in text do not count.
    EXPECT_NE(readDocumentResult(readDocumentText(file(nested(511), images))), nullptr);
    // The string holds 1000 brackets and ends in an escaped backslash, an escaped quote and then
    // the real closing quote. A scan that misread either escape would lose track of where the
    // string ends and count brackets wrongly.
    EXPECT_NE(readDocumentResult(readDocumentText(file('"' + std::string(1000, '[') + R"(\\\"")", images))), nullptr);
  }
}

TEST(DocumentFile, HugeImageCountsAreHarmless) {

  // Every cel names its own empty image: each would expand to the whole canvas.
  FileJson many = FileJson::parse(R"({"version":4,"width":4096,"height":4096,"palette":[],"layers":[{"id":"a"}],"frames":[]})");
  many["images"] = FileJson::array();
  many["cels"] = FileJson::array();
  // Each cel has its own frame and its own image index, so none of them are linked. At 4096 x 4096
  // = 16,777,216 pixels an image, 200 of them would come to 3,355,443,200 pixels, and the read has
  // to end in an error instead.
  for (int i = 0; i < 200; ++i) {
    many["frames"].push_back({{"durationMs", 100}});
    many["images"].push_back("");
    many["cels"].push_back({{"layer", 0}, {"frame", i}, {"image", i}});
  }
  EXPECT_NE(readDocumentError(readDocument(many)), nullptr);
}

TEST(DocumentFile, UnusedBrokenImagesAreNeverDecoded) {
  FileJson file = fileWith("");
  // The new text lands at index 1, while the only cel names image 0. The same sort of text fails
  // the read when a cel does name it, as BrokenSkeletonsFailWithAnError shows.
  file["images"].push_back("!!! not base64");
  Document doc = readFile(file);
  EXPECT_EQ(doc.cels.size(), 1u);
}

TEST(DocumentFile, ImagesArePaddedOrCutAndLinkedCelsShareOneBuffer) {
  FileJson file = fileWith("");
  file["images"] = {"AQ==", "AQIDBAUG"};
  // The first two cels name the same image and so are linked. The third is on layer 9, which does
  // not exist, so it is dropped and two cels remain.
  file["cels"] = FileJson::parse(R"([{"layer":0,"frame":0,"image":0},{"layer":0,"frame":1,"image":0},
                                     {"layer":9,"frame":0,"image":1}])");
  Document doc = readFile(file);
  ASSERT_EQ(doc.cels.size(), 2u);
  CelP a = getCel(doc, "L1", doc.frames[0]->id);
  CelP b = getCel(doc, "L1", doc.frames[1]->id);
  // The 2x2 canvas needs four pixels; an image with fewer is filled up with 0.
  EXPECT_EQ(*a->pixels, (Pixels{1, 0, 0, 0}));
  EXPECT_EQ(a->pixels, b->pixels);
  EXPECT_EQ(a->imageId, b->imageId);
  FileJson back = serializeDocument(doc);
  // Only the image that the two linked cels share is written. The second one was named by the
  // dropped cel alone, so it goes too.
  EXPECT_EQ(back["images"].size(), 1u);

  // The cels from above stay in place, and now the image is too long: six values are cut to the
  // first four.
  file["images"] = {"AQIDBAUG"};
  Document cut = readFile(file);
  EXPECT_EQ(*getCel(cut, "L1", cut.frames[0]->id)->pixels, (Pixels{1, 2, 3, 4}));
}

// Equal images of unlinked cels are read into one buffer, each cel keeping its own image
// (so the file keeps both); a document without repeats gets a buffer per image.
TEST(DocumentFile, EqualImagesShareOneBufferAndStayApart) {
  FileJson file = fileWith("");
  file["frames"] = FileJson::parse(R"([{"durationMs":100},{"durationMs":50},{"durationMs":50}])");
  file["images"] = {"AQIAAQ==", "AQIAAQ==", "AgIAAQ=="};
  file["cels"] = FileJson::parse(R"([{"layer":0,"frame":0,"image":0},{"layer":0,"frame":1,"image":1},
                                     {"layer":0,"frame":2,"image":2}])");
  Document doc = readFile(file);
  CelP a = getCel(doc, "L1", doc.frames[0]->id);
  CelP b = getCel(doc, "L1", doc.frames[1]->id);
  CelP c = getCel(doc, "L1", doc.frames[2]->id);
  EXPECT_EQ(a->pixels, b->pixels);
  // The buffer is shared to save memory, but links go by imageId. That is why the frame below is
  // linked to itself only, and why the writer gives back all three images, equal ones included.
  EXPECT_NE(a->imageId, b->imageId);
  EXPECT_NE(a->pixels, c->pixels);
  EXPECT_EQ(linkedFrameIds(doc, "L1", doc.frames[0]->id), std::vector<std::string>{doc.frames[0]->id});
  EXPECT_EQ(serializeDocument(doc)["images"], file["images"]);
}

TEST(DocumentFile, PaletteRepairs) {
  Document empty = readFile(fileWith(R"("paletteNames":[null," Red ",""])"));
  // Names are trimmed, and one with nothing left counts as no name, the same as null. The list
  // keeps its length so that each name stays with its colour.
  EXPECT_EQ(empty.palette->names, (std::vector<std::optional<std::string>>{std::nullopt, "Red", std::nullopt}));

  FileJson noColours = fileWith("");
  noColours["palette"] = FileJson::array();
  // A palette is never left empty by the reader: entry 0, the transparent colour, is put in.
  EXPECT_EQ(readFile(noColours).palette->colors, (std::vector<Color>{0}));

  Document positions = readFile(fileWith(R"("paletteGridCols":4,"palettePositions":[{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":0}])"));
  ASSERT_TRUE(positions.palette->positions);
  // Entries 1 and 2 both ask for cell (1, 0). The first keeps it and the later one is left without
  // a position. Entry 0 gets none either, although no other entry asks for (0, 0).
  EXPECT_EQ((*positions.palette->positions)[1], (Cell{1, 0}));
  EXPECT_FALSE((*positions.palette->positions)[2]);
  EXPECT_FALSE((*positions.palette->positions)[0]);

  FileJson variants = fileWith(R"("paletteActiveVariant":"v3")");
  variants["paletteVariants"] = FileJson::array();
  for (int i = 0; i < 17; ++i)
    variants["paletteVariants"].push_back({{"id", "v" + std::to_string(i)}, {"name", " n "}, {"colors", {"#123456", "#abcdef", ""}}});
  variants["paletteVariants"].push_back({{"id", "v1"}, {"name", "dup"}});
  Document v = readFile(variants);
  ASSERT_TRUE(v.palette->variants);
  // Seventeen different ids and a repeated v1 go in and sixteen come out, so 16 is the limit. The
  // active id v3 is among those kept and therefore survives.
  EXPECT_EQ(v.palette->variants->size(), 16u);
  EXPECT_EQ((*v.palette->variants)[0].name, "n");
  // A variant gives no colour for entry 0, even when the file names one; entry 1 keeps its own.
  EXPECT_FALSE((*v.palette->variants)[0].colors[0]);
  EXPECT_EQ((*v.palette->variants)[0].colors[1], parseColor("#abcdef"));
  EXPECT_EQ(v.palette->activeVariantId, "v3");
}

TEST(DocumentFile, FramesLayersAndPlacements) {
  FileJson file = fileWith("");
  // Without a frame list the document still gets one frame, of 100 ms, so the cel on frame 0 has a
  // place to go.
  file.erase("frames");
  file["layers"] = FileJson::parse(R"([
    {"id":"","name":"a","visible":1,"locked":"yes","clipped":0,"outline":{"color":2,"width":3,"shape":"circle","place":"both"}},
    {"id":"P","name":"p","visible":true,"kind":"clip","placement":{"clipId":"C","from":0,"to":0,"phase":0,"repeat":"loop","x":1,"y":2,"path":{"points":[{"x":0,"y":0}]}}},
    {"id":"G","name":"g","visible":false,"kind":"group","outline":{"color":9,"width":1,"shape":"square","place":"outside"}}])");
  Document doc = readFile(file);
  ASSERT_EQ(doc.frames.size(), 1u);
  EXPECT_EQ(doc.frames[0]->durationMs, 100);
  ASSERT_EQ(doc.layers.size(), 3u);
  // An empty id is replaced by a new one; rfind with position 0 tests only whether the id starts
  // with the prefix.
  EXPECT_EQ(doc.layers[0]->id.rfind("layer-", 0), 0u);
  // Flags are read loosely: 1 and "yes" count as true and 0 as false.
  EXPECT_TRUE(doc.layers[0]->visible);
  EXPECT_TRUE(doc.layers[0]->locked);
  EXPECT_FALSE(doc.layers[0]->clipped);
  ASSERT_TRUE(doc.layers[0]->outline);
  EXPECT_EQ(doc.layers[0]->outline->width, 3);
  EXPECT_EQ(doc.layers[1]->kind, LayerKind::Image) << "a one-point path is not a placement";
  EXPECT_EQ(doc.layers[2]->kind, LayerKind::Group);
  EXPECT_FALSE(doc.layers[2]->outline) << "colour 9 is outside the palette";
}

TEST(DocumentFile, SpansTagsRampsSlicesSelectionsTerrains) {
  Document doc = readFile(fileWith(R"(
    "pathTweens":[{"layerId":"L1","from":0,"to":1,"path":{"points":[{"x":0,"y":0},{"x":3,"y":1}],"smooth":false}},
                  {"layerId":"L1","from":0,"to":0,"path":{"points":[{"x":0,"y":0},{"x":3,"y":1}]}},
                  {"layerId":"nope","from":0,"to":1,"path":{"points":[{"x":0,"y":0},{"x":3,"y":1}]}}],
    "waveTweens":[{"layerId":"L1","from":0,"to":1,"wave":{"axis":"x","amplitude":2,"wavelength":8,"cycles":1},"easing":"easeIn"},
                  {"layerId":"L1","from":0,"to":1,"wave":{"axis":"x","amplitude":99,"wavelength":8,"cycles":1}}],
    "tags":[{"name":"","from":0,"to":1},{"name":"walk","from":0,"to":1},{"name":"run","from":1,"to":1,"color":"#000000"},{"name":"jump","from":1,"to":0}],
    "ramps":[{"name":"r","indices":[1,2],"cycle":{"stepMs":100,"direction":"pingpong","enabled":true}},{"name":"bad","indices":[1,1]},{"name":"bad2","indices":[1,3]}],
    "slices":[{"name":" head ","x":-1,"y":0,"w":1,"h":1,"export":false},{"name":"head","x":0,"y":0,"w":1,"h":1},{"name":"z","x":0,"y":0,"w":0,"h":1}],
    "selections":[{"name":"s","rle":[1,2]},{"name":"too long","rle":[1,9]},{"name":"none","rle":[4]}],
    "terrains":[{"tile":8,"baseX":0,"baseY":0,"baseLayerId":"L1","cols":2,"rows":1,"cells":"AQ=="},{"tile":7,"baseX":0,"baseY":0,"baseLayerId":"L1","cols":2,"rows":1,"cells":""}],
    "tile":"both","symmetry":{"ax2":2,"by2":2,"mirrors":["y","x","q"]},"agent":{"ops":3,"firstAt":"a","lastAt":"b"})"));
  // Path and wave tweens end up in one list, paths first. Of the paths, the one with from equal to
  // to and the one on an unknown layer are dropped; of the waves, the one with amplitude 99.
  ASSERT_EQ(doc.tweens.size(), 2u);
  EXPECT_FALSE(doc.tweens[0]->path->smooth);
  EXPECT_EQ(doc.tweens[1]->easing, "easeIn");
  ASSERT_EQ(doc.tags.size(), 3u);
  EXPECT_EQ(doc.tags[0]->color, std::string(tagColorCycle[0]));
  EXPECT_EQ(doc.tags[1]->color, "#000000");
  // The default colour goes by the place among the kept tags. The nameless tag is skipped, so walk
  // is 0, run is 1 with a colour of its own, and jump is 2 even though run did not use colour 1.
  EXPECT_EQ(doc.tags[2]->color, std::string(tagColorCycle[2])) << "skipped tags use up no colour";
  // An index may not repeat within a ramp, and it must be in the palette: with three colours, 3 is
  // already too high.
  ASSERT_EQ(doc.ramps.size(), 1u);
  EXPECT_EQ(doc.ramps[0].cycle->direction, "pingpong");
  // Names are compared after trimming, so " head " takes the name and the second slice is dropped
  // as a repeat. The third has no width. Starting at x = -1 is allowed.
  ASSERT_EQ(doc.slices.size(), 1u);
  EXPECT_EQ(doc.slices[0].name, "head");
  EXPECT_FALSE(doc.slices[0].exported);
  ASSERT_EQ(doc.selections.size(), 1u);
  // The runs alternate between unselected and selected, beginning with unselected: [1,2] is one 0
  // and two 1s, and the rest of the four pixels is 0. [1,9] covers ten pixels and [4] selects
  // nothing, so both are dropped.
  EXPECT_EQ(doc.selections[0].mask, (Pixels{0, 1, 1, 0}));
  ASSERT_EQ(doc.terrains.size(), 1u);
  // Two columns by one row need two cells; the shorter text is filled up with 0, as images are.
  EXPECT_EQ(doc.terrains[0].cells, (Pixels{1, 0}));
  EXPECT_EQ(doc.terrains[0].name, "Terrain 1");
  EXPECT_EQ(doc.tile, "both");
  // Unknown mirrors are dropped and the rest come out in a fixed order, whatever order the file
  // had.
  EXPECT_EQ(doc.symmetry->mirrors, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(doc.agent->ops, 3);

  std::string text = documentFileText(doc);
  // The first read has made all the repairs, so reading its output again must change nothing.
  EXPECT_EQ(documentFileText(readFile(FileJson::parse(text))), text);
}

TEST(DocumentFile, LegacyTerrainLayersBecomeTerrains) {
  FileJson file = fileWith("");
  file["layers"] = FileJson::parse(R"([
    {"id":"L1","name":"base","visible":true},
    {"id":"T","name":"grass","visible":true,"kind":"terrain","terrain":{"tile":4,"baseLayerId":"L1","baseX":0,"baseY":0}},
    {"id":"G","name":"grp","visible":true,"kind":"group"},
    {"id":"T2","name":"bad","visible":true,"kind":"terrain","terrain":{"tile":4,"baseLayerId":"G","baseX":0,"baseY":0}}])");
  file["images"] = {"AQIDBA==", "BQ=="};
  // Layer numbers refer to the list as it stands in the file, terrain layers included. They must
  // be resolved before those layers are taken out, or the cels would land on the wrong ones.
  file["cels"] = FileJson::parse(R"([{"layer":1,"frame":0,"image":1},{"layer":3,"frame":0,"image":0},{"layer":0,"frame":0,"image":0}])");
  Document doc = readFile(file);
  // Both terrain layers go, but only grass becomes a terrain, since the other one is based on a
  // group. The one cel left is that of L1.
  ASSERT_EQ(doc.layers.size(), 2u);
  EXPECT_EQ(doc.cels.size(), 1u);
  ASSERT_EQ(doc.terrains.size(), 1u);
  EXPECT_EQ(doc.terrains[0].name, "grass");
  // A tile of 4 is wider than the canvas of 2, and the grid still has one column. Its single cell
  // comes from the image of the old layer's cel.
  EXPECT_EQ(doc.terrains[0].cols, 1);
  EXPECT_EQ(doc.terrains[0].cells, (Pixels{5}));
}

TEST(DocumentFile, PartsAndCyclesBetweenThem) {
  // Builds a part whose layers each place another part: every character in places is the id of
  // one, so "AD" gives two clip layers.
  auto part = [](const char* id, const char* places) {
    FileJson clip = FileJson::parse(R"({"width":2,"height":2,"frames":[{"durationMs":100}],"images":[],"cels":[]})");
    clip["id"] = id;
    clip["name"] = std::string("part ") + id;
    clip["layers"] = FileJson::array();
    for (const char* p = places; *p; ++p)
      clip["layers"].push_back({{"id", std::string(id) + "-" + *p}, {"name", "x"}, {"visible", true}, {"kind", "clip"},
                                {"placement", {{"clipId", std::string(1, *p)}, {"from", 0}, {"to", 0}, {"phase", 0},
                                               {"repeat", 1}, {"x", 0}, {"y", 0}}}});
    return clip;
  };
  FileJson file = fileWith("");
  file["version"] = 6;
  // A and B place each other, which makes a cycle. C places A and D without being on the cycle
  // itself, and the last entry repeats the id A.
  file["clips"] = {part("A", "B"), part("B", "A"), part("C", "AD"), part("D", ""), part("A", "")};
  file["layers"].push_back({{"id", "top"}, {"name", "t"}, {"visible", true}, {"kind", "clip"},
                            {"placement", {{"clipId", "A"}, {"from", 0}, {"to", 1}, {"phase", 0}, {"repeat", "loop"}, {"x", 0}, {"y", 0}}}});
  Document doc = readFile(file);
  ASSERT_EQ(doc.clips.size(), 4u) << "a repeated id is skipped";
  auto kindOf = [&](int clip, int layer) { return doc.clips[clip]->layers[layer]->kind; };
  EXPECT_EQ(kindOf(0, 0), LayerKind::Image);
  EXPECT_EQ(kindOf(1, 0), LayerKind::Image);
  EXPECT_EQ(kindOf(2, 0), LayerKind::Image) << "C places A, which is on a cycle";
  EXPECT_EQ(kindOf(2, 1), LayerKind::Clip) << "C keeps its placement of D";
  EXPECT_EQ(doc.layers.back()->kind, LayerKind::Clip) << "the main document is not touched";
  // The writer picks the version by content: a document with parts needs 6, while the smallest
  // document above is written as 4.
  EXPECT_EQ(serializeDocument(doc)["version"], 6);
}

TEST(DocumentFile, OlderVersions) {
  Document v3 = readFile(FileJson::parse(R"({"version":3,"width":2,"height":1,"palette":["transparent","#ff0000"],
    "frames":[],"layers":[{"name":"a","visible":true}],
    "cels":[{"layer":0,"frame":0,"data":"AQE="},{"layer":0,"frame":0,"data":"AQ=="},{"layer":5,"frame":0,"data":"AQ=="}]})"));
  ASSERT_EQ(v3.frames.size(), 1u);
  // Two cels name the same layer and frame. The later one wins, and its short data is filled up to
  // the two pixels of the canvas.
  EXPECT_EQ(*getCel(v3, v3.layers[0]->id, v3.frames[0]->id)->pixels, (Pixels{1, 0}));

  Document legacy = readFile(FileJson::parse(R"({"width":2,"height":2,"layers":[],
    "pixels":[["#ff0000","#00000000"],["","#FF0000","#00ff00"]]})"));
  ASSERT_EQ(legacy.layers.size(), 1u);
  EXPECT_EQ(legacy.layers[0]->name, "Layer 1");
  EXPECT_EQ(legacy.palette->colors.size(), 2u);
  // Colours become palette indices as they are met: red is 1 in either letter case, and a colour
  // with zero alpha is 0. The third value in the second row lies outside the canvas and adds no
  // palette entry.
  EXPECT_EQ(*getCel(legacy, legacy.layers[0]->id, legacy.frames[0]->id)->pixels, (Pixels{1, 0, 0, 1}));

  Document text = readFile(FileJson::parse(R"({"version":"6","width":1,"height":1,
    "layers":[{"name":"a","visible":true,"pixels":[["#0000ff"]]},{"name":"b","visible":false,"pixels":[["#0000ff"]]}]})"));
  EXPECT_EQ(text.layers.size(), 2u) << "a text version is read as unversioned";
  EXPECT_EQ(text.palette->colors.size(), 2u);
}

TEST(DocumentFile, LegacyFilesWithMoreColoursThanThePaletteHoldsSnap) {
  FileJson file = FileJson::parse(R"({"width":300,"height":1})");
  FileJson row = FileJson::array();
  for (int i = 0; i < 300; ++i) {
    char text[8];
    // Seven characters and the closing NUL just fill the buffer. The second pair of digits carries
    // i / 256, so all 300 colours differ: 0 gives #000000 and 256 gives #000100.
    std::snprintf(text, sizeof text, "#%02x%02x00", i % 256, i / 256);
    row.push_back(text);
  }
  file["pixels"] = FileJson::array({row});  // one-element braces copy the row under some compilers
  Document doc = readFile(file);
  // Entry 0 is the transparent colour, which leaves room for 255 of the 300; the other 45 take a
  // colour that is already there.
  EXPECT_EQ(doc.palette->colors.size(), 256u);
  // This is a reference and not a copy, so doc has to outlive it.
  const Pixels& px = *getCel(doc, doc.layers[0]->id, doc.frames[0]->id)->pixels;
  // No opaque pixel may snap to entry 0, as it would turn transparent.
  for (std::uint8_t v : px) EXPECT_GE(v, 1);
}

}  // namespace
}  // namespace dad
