/*
 * Checks the JSON reply of readPixels, which returns a frame as rows of palette indices or colour
 * texts together with size and palette. A small fixture builds the document, paints cels from
 * strings of digits and passes the request parameters on. The tests cover a single layer against
 * the composite, reading inside a part instead of the document, defaults for absent parameters,
 * and the error replies. Most of them compare whole JSON values, so an extra or missing entry
 * fails as well.
 */
#include "editor/core/model/read_pixels.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"
#include "tests/support/document_builder.h"

namespace read_pixels_test {

using namespace dad;
using J = nlohmann::ordered_json;

namespace {

// A w x h document with frames f1..fn and the layers a caller adds; pixels as digits.
struct Doc {
  Document doc;

  Doc(int w, int h, int frames = 1) : doc(test::emptyDocument(w, h)) {
    for (int i = 1; i <= frames; ++i) test::addFrame(doc, "f" + std::to_string(i));
  }

  // A template because documents and parts both hold layers, frames and cels, so one helper serves
  // either. The id is used as the layer name too.
  template <class Stack>
  static LayerP layerIn(Stack& stack, const std::string& id, LayerKind kind = LayerKind::Image) {
    return test::addLayer(stack, id, id, kind);
  }

  // Each digit becomes one palette index, and the digits form a single row. On a taller canvas, or
  // with fewer digits than columns, the cel buffer is shorter than the canvas.
  template <class Stack>
  static void paintIn(Stack& stack, const std::string& layerId, const std::string& frameId,
                      const std::string& digits) {
    test::putCel(stack, layerId, frameId, test::rowPixels({digits}));
  }

  LayerP layer(const std::string& id) { return layerIn(doc, id); }
  void paint(const std::string& layerId, const std::string& digits, const std::string& frameId = "f1") {
    paintIn(doc, layerId, frameId, digits);
  }

  // Part frames are numbered from 0 and carry the part id, as in clip-a-f0, so they cannot be
  // confused with the document's f1, f2 and so on.
  ClipP part(const std::string& id, int w, int h, int frames) {
    ClipP clip = test::addClip(doc, id, id, w, h);
    for (int i = 0; i < frames; ++i) test::addFrame(*clip, id + "-f" + std::to_string(i));
    return clip;
  }

  // The placement spans the document from first to last frame, so it shows in each of them. It
  // needs at least one frame, because front and back of an empty list are undefined.
  LayerP place(const std::string& layerId, const std::string& clipId, int x, int y) {
    auto l = layerIn(doc, layerId, LayerKind::Clip);
    Placement p;
    p.clipId = clipId;
    p.fromFrameId = doc.frames.front()->id;
    p.toFrameId = doc.frames.back()->id;
    p.x = x;
    p.y = y;
    l->placement = p;
    return l;
  }

  J read(const J& params = J::object()) const { return readPixels(doc, params); }
};

}  // namespace

TEST(ReadPixels, HexRowsUsePaletteTextsAndEchoTheFormat) {
  Doc d(2, 1);
  // Colours are packed as red, green, blue, alpha from the high byte down. 0xff0000ff is opaque
  // red, and an opaque colour is written without its alpha digits.
  d.doc.palette->colors = {0, 0xff0000ff};
  d.layer("a");
  d.paint("a", "01");
  EXPECT_EQ(d.read({{"format", "hex"}}),
            J::parse(R"({"ok":true,"width":2,"height":1,"format":"hex",
                         "palette":["transparent","#ff0000"],
                         "pixels":[["transparent","#ff0000"]]})"));
  EXPECT_EQ(d.read(),
            J::parse(R"({"ok":true,"width":2,"height":1,"format":"index",
                         "palette":["transparent","#ff0000"],"pixels":[[0,1]]})"));
  // A number is not a known format name, yet it is no error: the reply carries the value back with
  // its JSON type, 7 and not "7".
  auto odd = d.read({{"format", 7}});
  EXPECT_EQ(odd["format"], 7) << "any other value reads as colour texts and is echoed";
  EXPECT_EQ(odd["pixels"], J::parse(R"([["transparent","#ff0000"]])"));
}

TEST(ReadPixels, KeysComeInTheirDeclaredOrder) {
  Doc d(1, 1);
  d.layer("a");
  const J out = d.read();
  std::vector<std::string> keys;
  // ordered_json iterates in insertion order, so this sees the order in which the reply was put
  // together. A plain nlohmann::json object would sort the keys and hide it.
  for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"ok", "width", "height", "format", "palette", "pixels"}));
}

TEST(ReadPixels, TranslucentColoursKeepTheirAlphaAndUnknownIndicesReadTransparent) {
  Doc d(3, 1);
  // Entry 0 is written transparent whatever it holds; 3 lies beyond the palette.
  d.doc.palette->colors = {0x12345678, 0xff000080, 0x00ff0000};
  d.layer("a");
  d.paint("a", "123");
  auto out = d.read({{"format", "hex"}});
  // Entry 1 has alpha 0x80 and keeps it as two more digits. Entry 2 has alpha 0, so it reads as
  // transparent whatever its colour bytes say.
  EXPECT_EQ(out["palette"], J::parse(R"(["transparent","#ff000080","transparent"])"));
  EXPECT_EQ(out["pixels"], J::parse(R"([["#ff000080","transparent","transparent"]])"));
}

TEST(ReadPixels, LayerReadsIgnoreVisibilityWhileTheCompositeHonoursIt) {
  Doc d(3, 1, 2);
  auto a = d.layer("a");
  d.layer("b");
  d.paint("a", "110");
  d.paint("b", "022");
  // Hidden and fully faded at once: either setting alone could blank the layer, and the read by id
  // must ignore both.
  a->visible = false;
  a->opacity = 0;
  EXPECT_EQ(d.read({{"layerId", "a"}})["pixels"], J::parse("[[1,1,0]]"));
  // b is 0 in the first column, where a holds 1. Reading 0 there shows that a was left out and not
  // merely covered.
  EXPECT_EQ(d.read()["pixels"], J::parse("[[0,2,2]]"));
  EXPECT_EQ(d.read({{"layerId", "a"}, {"frameId", "f2"}})["pixels"], J::parse("[[0,0,0]]"))
      << "a missing cel reads as zeros of the full size";
}

TEST(ReadPixels, ShortCelBuffersArePaddedWithZeros) {
  Doc d(3, 2);
  d.layer("a");
  d.paint("a", "12");
  // The buffer holds 2 of the 6 pixels. The missing ones count as index 0, including the whole
  // second row, and the reply keeps the full canvas size.
  EXPECT_EQ(d.read({{"layerId", "a"}})["pixels"], J::parse("[[1,2,0],[0,0,0]]"));
}

TEST(ReadPixels, PlacementLayersShowTheirPartEvenWhenHidden) {
  Doc d(4, 1);
  auto part = d.part("clip-a", 2, 1, 1);
  Doc::layerIn(*part, "pa");
  Doc::paintIn(*part, "pa", "clip-a-f0", "31");
  auto p = d.place("P", "clip-a", 1, 0);
  p->visible = false;
  // The part is 2 pixels wide and placed at x = 1, so its pixels 3 and 1 land in columns 1 and 2
  // of the document's row.
  EXPECT_EQ(d.read({{"layerId", "P"}})["pixels"], J::parse("[[0,3,1,0]]"));
  EXPECT_EQ(d.read()["pixels"], J::parse("[[0,0,0,0]]"));
}

TEST(ReadPixels, InsideAPartSizesAndIdsAreThePartsOwn) {
  Doc d(2, 2);
  d.doc.palette->colors = {0, 0x0000ffff};
  auto part = d.part("clip-a", 8, 4, 2);
  Doc::layerIn(*part, "pa");
  // Only the second frame of the part is painted. That lets the read without a frameId further
  // down prove it took the first frame, where the same pixel is 0.
  Doc::paintIn(*part, "pa", "clip-a-f1", "1");
  auto out = d.read({{"clipId", "clip-a"}, {"frameId", "clip-a-f1"}});
  ASSERT_TRUE(out["ok"]);
  EXPECT_EQ(out["width"], 8);
  EXPECT_EQ(out["height"], 4);
  ASSERT_EQ(out["pixels"].size(), 4u);
  EXPECT_EQ(out["pixels"][0].size(), 8u);
  EXPECT_EQ(out["pixels"][0][0], 1);
  EXPECT_EQ(out["palette"], J::parse(R"(["transparent","#0000ff"])")) << "the document's palette";
  EXPECT_EQ(d.read({{"clipId", "clip-a"}, {"layerId", "pa"}})["pixels"][0][0], 0)
      << "without frameId the part's first frame";
  // f1 exists in the document, but with a clipId the frame is looked up among the part's own
  // frames.
  EXPECT_EQ(d.read({{"clipId", "clip-a"}, {"frameId", "f1"}})["error"], "unknown frame: f1");
}

// The clip is checked first, then the frame, then the layer, and the first failure is the one
// reported. Rows with several bad ids pin that order. Values that are not strings appear in the
// message as their JSON text, such as 5 or true.
TEST(ReadPixels, RefusedParametersInTheOrderTheyAreChecked) {
  Doc d(2, 1);
  d.layer("a");
  d.part("clip-a", 1, 1, 1);
  const struct {
    const char* params;
    const char* error;
  } cases[] = {
      {R"({"clipId":"nope","frameId":"nope","layerId":"nope"})", "unknown clip: nope"},
      {R"({"frameId":"nope","layerId":"nope"})", "unknown frame: nope"},
      {R"({"layerId":"nope"})", "unknown layer: nope"},
      {R"({"clipId":"clip-a","layerId":"a"})", "unknown layer: a"},
      {R"({"clipId":5})", "unknown clip: 5"},
      {R"({"frameId":1})", "unknown frame: 1"},
      {R"({"layerId":true})", "unknown layer: true"},
  };
  for (const auto& c : cases) {
    auto out = d.read(J::parse(c.params));
    // The whole reply is compared, so a refusal carries ok and error and no partial pixels or
    // sizes.
    EXPECT_EQ(out, (J{{"ok", false}, {"error", c.error}})) << c.params;
  }
}

TEST(ReadPixels, NullOrMissingParametersMeanTheDefaults) {
  Doc d(1, 1);
  d.layer("a");
  d.paint("a", "1");
  auto plain = d.read();
  EXPECT_EQ(d.read(J::parse(R"({"clipId":null,"layerId":null,"frameId":null,"format":null})")), plain);
  // Parameters that are not an object at all, here an empty array, act like an empty request and
  // are not refused.
  EXPECT_EQ(d.read(J::array()), plain);
  EXPECT_EQ(plain["pixels"], J::parse("[[1]]"));
}

}  // namespace read_pixels_test
