// One property over every op of the table, from one document that has something of
// every kind: a successful op changes the document; a recorded op makes one undo step
// that undo takes back exactly and redo puts back; a direct op makes no step and raises
// the revision once; a list that fails after the op takes it back, direct or not; and a
// refusal changes nothing at all.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_registry.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_builder.h"
#include "tests/support/document_snapshot.h"

namespace op_property_test {

using namespace dad;
using dad::test::differingFields;
using dad::test::snapshotOf;

namespace {

// Nlohmann's parse throws on malformed text, so a typo in a case literal stops the test with an
// exception. It cannot pass for an op that refused its input.
OpJson J(const std::string& text) { return OpJson::parse(text); }

// A cel with a fixed image id, so failures name the image.
void putCel(Document& doc, const char* layer, const char* frame, const char* imageId, Pixels px) {
  // The helper returns the cel it made, and the id is overwritten on that cel afterwards. `px` is
  // taken by value, so a caller can hand the same buffer to several cels and keep using it.
  test::putCel(doc, layer, frame, std::move(px))->imageId = imageId;
}

// A 16x16 canvas, palette 0..6 (red, green, blue, white, black, unused grey; the first
// three placed in the grid) with variant-v and ramp-r.
// Layers bottom to top: L1 "Ink" (cels F1, F2), L2 "Back" (cels F1, F3, and the path span
// tween-T over F3..F4), group G holding C (one image linked over F1, F2), and P placing part clip-A over F1..F2.
// Frames F1..F5 (F5 in no span), tag-w over F1..F2, slice-s, sel-a, deformer-d, and terrain-t on L1.
Document everythingDocument() {
  // The 16x16 canvas fixes the size of the canvas buffers below: 256 entries, row by row, with
  // pixel (x, y) at index y * 16 + x. Changing the canvas means changing those buffers too.
  Document doc = test::emptyDocument(16, 16);
  // A colour's place in this list is the number that pixels, ramps and the grid use for it: 1 is
  // red, 2 green, 3 blue. The positions that follow run in the same order, so red sits at x = 2
  // and blue at x = 0. They stop at index 3, which leaves 4 without a cell for the
  // placePaletteColor case to give it one.
  doc.palette->colors = {0,
                         parseColor("#ff0000"),
                         parseColor("#00ff00"),
                         parseColor("#0000ff"),
                         parseColor("#ffffff"),
                         parseColor("#000000"),
                         parseColor("#808080")};
  // Placed against hue order, so sorting moves them.
  doc.palette->positions = std::vector<std::optional<Cell>>{std::nullopt, Cell{2, 0}, Cell{1, 0}, Cell{0, 0}};
  // The variant starts with an empty third field, so the cases that set or shift its colours have
  // something new to record.
  doc.palette->variants = std::vector<PaletteVariant>{{"variant-v", "night", {}}};
  // The ramp names colours by palette index, here red, green and blue. The palette cases that
  // remove or move entries therefore run on a document where something else refers to those
  // indices.
  doc.ramps.push_back(Ramp{"ramp-r", "reds", {1, 2, 3}, std::nullopt});

  // Frames come before the cels, the tag, the span and the placement, which all refer to them by
  // these ids. The cases rely on the ids too: F5 is the frame that gets moved, and F2 the one that
  // gets duplicated and deleted.
  test::addFrames(doc, {"F1", "F2", "F3", "F4", "F5"});
  test::addLayer(doc, "L1", "Ink");
  test::addLayer(doc, "L2", "Back");
  // The group has to exist before C names it as its parent. The ungroup, collapse and duplicate
  // cases work on G, while L1 serves as the layer that is not a group in their refusals.
  test::addLayer(doc, "G", "Group", LayerKind::Group);
  test::addLayer(doc, "C", "Child", LayerKind::Image, "G");

  // Values run through 1 to 5, so colour 6 stays unused and removePaletteColor can take it out. As
  // 16 is not a multiple of 5, the pattern shifts from row to row: index 16, the start of row 1,
  // holds 1 + 16 % 5 = 2.
  Pixels ink(256, 0);
  for (int i = 0; i < 256; ++i) ink[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(1 + (i % 5));
  // Clearing indices 0 to 7 blanks the left half of the top row. That half now differs from the
  // right one, so flipping, mirroring or shifting the layer gives a visible change, and the draw
  // cases at (0, 0) start from an empty pixel.
  for (int i = 0; i < 8; ++i) ink[static_cast<std::size_t>(i)] = 0;  // a blank run to fill
  putCel(doc, "L1", "F1", "image-1", ink);
  Pixels second(256, 0);
  // Index 17 is x = 1, y = 1, since 17 = 1 * 16 + 1. One green pixel is enough to tell this image
  // from image-1 when cels are moved, copied or linked.
  second[17] = 2;
  putCel(doc, "L1", "F2", "image-2", second);
  // One blue pixel at (0, 0), given to three cels under three image ids. The images look alike but
  // are separate, unlike the linked pair on C below.
  Pixels back(256, 0);
  back[0] = 3;
  putCel(doc, "L2", "F1", "image-3", back);
  putCel(doc, "L2", "F3", "image-4", back);
  putCel(doc, "C", "F1", "image-5", back);
  // F2 on C shows the image F1 holds. The unlinkCels case needs this shared image, because a cel
  // that shares nothing would leave it nothing to change.
  test::linkCel(doc, "C", "F1", "F2");

  // The span covers L2 from F3 to F4, and its path goes from (0, 0) to (3, 0), three pixels to the
  // right. The setTweenSpan and bakeTweenSpan cases find it by the id tween-T.
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-T";
  span->layerId = "L2";
  span->fromFrameId = "F3";
  span->toFrameId = "F4";
  span->path = TweenPath{{{0, 0}, {3, 0}}, false, false};
  doc.tweens.push_back(span);
  // The span's last frame gets a cel of its own with blank pixels, while F3 at the start holds the
  // blue pixel.
  putCel(doc, "L2", "F4", "image-6", Pixels(256, 0));

  // The tag spans two frames, so removeFrameFromTag can take F2 out and still leave F1. F2 is also
  // the frame deleteFrame removes, which makes undo restore the end of a tag along with the frame.
  doc.tags.push_back(std::make_shared<FrameTag>(FrameTag{"tag-w", "walk", "F1", "F2", "forward", "#6E7074"}));
  doc.slices.push_back(Slice{"slice-s", "head", 0, 0, 2, 2, true});
  // A saved selection is a mask with one entry per canvas pixel, so it has 256 entries like an
  // image. Here 1 marks (0, 0) and (1, 0) as selected.
  Pixels area(256, 0);
  area[0] = area[1] = 1;
  doc.selections.push_back(SavedSelection{"sel-a", "area", area});
  // A quarter turn, which the applyDeformer case uses by id on L1. The uneven ink there makes the
  // turn show.
  DeformerParams rotate;
  rotate.kind = "rotate";
  rotate.degrees = 90;
  doc.deformers.push_back(Deformer{"deformer-d", "twist", rotate});

  // The cell list must hold cols * rows entries, here 4 * 3 = 12, so the three numbers change
  // together. All cells start at 0, which leaves the paintTerrain case a cell to paint at (0, 0).
  Terrain terrain;
  terrain.id = "terrain-t";
  terrain.name = "Ground";
  terrain.tile = 4;
  terrain.baseLayerId = "L1";
  terrain.cols = 4;
  terrain.rows = 3;
  terrain.cells.assign(12, 0);
  doc.terrains.push_back(terrain);

  // The part is 4x4 and has its own layer and frame, whose ids PL and PF mean something only
  // inside it. Ops reach them by giving clipId along with the id.
  Clip& clip = *test::addClip(doc, "clip-A", "A", 4, 4);
  test::addLayer(clip, "PL", "Part layer");
  test::addFrame(clip, "PF");
  // Sixteen entries for the 4x4 part, with only (0, 0) set. The scoped drawPixels case paints (1,
  // 0), which is still blank, so it is sure to change the image.
  Pixels part(16, 0);
  part[0] = 1;
  test::putCel(clip, "PL", "PF", part)->imageId = "image-p";
  // P is added last and so lies on top. It refers to the part and to the frames F1 and F2 by id.
  // Its offsets start at 0, so setting x to 1 is a real change, and it is the layer that
  // clearLayer must refuse.
  test::addLayer(doc, "P", "Placement", LayerKind::Clip)->placement =
      Placement{"clip-A", "F1", "F2", 0, std::nullopt, 0, 0, std::nullopt, "linear"};
  return doc;
}

// Both texts are run against a fresh everythingDocument, so no case depends on one before it. When
// a case is added or the document is edited, `op` must still ask for something the document does
// not have yet: setting a value it already holds would fail the check that the op changes
// something.
struct OpCase {
  const char* op;       // succeeds and changes the document
  const char* refused;  // fails (nullptr where the op cannot refuse)
};

// One case per op, in registry order.
const OpCase kCases[] = {
    {R"({"op":"drawPixels","layerId":"L1","pixels":[{"x":0,"y":0,"color":"#ff0000"}]})",
     R"({"op":"drawPixels","layerId":"nope","pixels":[]})"},
    {R"({"op":"fill","layerId":"L1","x":0,"y":0,"color":"#0000ff"})",
     R"({"op":"fill","layerId":"L1","x":0,"y":0,"color":5})"},
    {R"({"op":"drawShape","layerId":"L1","shape":"rect","x0":0,"y0":0,"x1":3,"y1":3,"color":"#ffffff"})",
     R"({"op":"drawShape","layerId":"L1","shape":"star","x0":0,"y0":0,"x1":3,"y1":3})"},
    {R"({"op":"drawPolygon","layerId":"L1","color":"#ffffff","points":[{"x":0,"y":0},{"x":5,"y":0},{"x":0,"y":5}]})",
     R"({"op":"drawPolygon","layerId":"L1","color":"#ffffff","points":"x"})"},
    {R"({"op":"drawIsoShape","layerId":"L1","shape":"cube","x":8,"y":12,"ratio":[2,1],"size":{"w":4,"d":4,"h":4},"color":"#ffffff"})",
     R"({"op":"drawIsoShape","layerId":"nope","shape":"cube"})"},
    {R"({"op":"drawStroke","layerId":"L1","color":"#ffffff","points":[{"x":0,"y":0},{"x":5,"y":0}]})",
     R"({"op":"drawStroke","layerId":"L1","color":"#ffffff","points":5})"},
    {R"({"op":"drawText","layerId":"L1","text":"A","font":"k5x7","x":0,"y":0,"color":"#ffffff"})",
     R"({"op":"drawText","layerId":"L1","text":"A","font":"nope","x":0,"y":0,"color":"#ffffff"})"},
    {R"({"op":"drawGradient","layerId":"L1","shape":"linear","from":{"x":0,"y":0},"to":{"x":15,"y":0},
         "source":{"kind":"colors","fg":"#ff0000","bg":"#0000ff"}})",
     R"({"op":"drawGradient","layerId":"L1","shape":"linear","from":{"x":0,"y":0},"to":{"x":15,"y":0},
         "source":{"kind":"nope"}})"},
    {R"({"op":"mirrorHalf","layerId":"L1","direction":"l2r"})",
     R"({"op":"mirrorHalf","layerId":"L1","direction":"up"})"},
    {R"({"op":"clearLayer","layerId":"L1"})", R"({"op":"clearLayer","layerId":"P"})"},
    {R"({"op":"translatePixels","layerId":"L1","dx":1,"dy":0})",
     R"({"op":"translatePixels","layerId":"L1","dx":"1","dy":0})"},
    {R"({"op":"flipPixels","layerId":"L1","axis":"x"})", R"({"op":"flipPixels","layerId":"L1","axis":"z"})"},
    {R"({"op":"rotateLayer","layerId":"L1","degrees":90})",
     R"({"op":"rotateLayer","layerId":"L1","degrees":"a"})"},
    {R"({"op":"meshWarpLayer","layerId":"L1","mesh":{"cols":1,"rows":1,"points":[{"x":1,"y":0},{"x":17,"y":0},{"x":1,"y":16},{"x":17,"y":16}]}})",
     R"({"op":"meshWarpLayer","layerId":"L1"})"},
    {R"({"op":"bezierMeshWarpLayer","layerId":"L1","mesh":{"cols":1,"rows":1,
         "anchors":[{"x":1,"y":0},{"x":17,"y":0},{"x":1,"y":16},{"x":17,"y":16}],
         "hEdges":[{"h1":{"x":6.333333333333333,"y":0},"h2":{"x":11.666666666666666,"y":0}},
                   {"h1":{"x":6.333333333333333,"y":16},"h2":{"x":11.666666666666666,"y":16}}],
         "vEdges":[{"h1":{"x":1,"y":5.333333333333333},"h2":{"x":1,"y":10.666666666666666}},
                   {"h1":{"x":17,"y":5.333333333333333},"h2":{"x":17,"y":10.666666666666666}}]}})",
     R"({"op":"bezierMeshWarpLayer","layerId":"L1","mesh":{"cols":2,"rows":2,"anchors":[]}})"},
    {R"({"op":"puppetWarpLayer","layerId":"L1","pins":[{"src":{"x":0,"y":0},"dst":{"x":1,"y":0}}]})",
     R"({"op":"puppetWarpLayer","layerId":"L1","pins":7})"},
    {R"({"op":"freeTransformLayer","layerId":"L1","corners":[{"x":1,"y":0},{"x":17,"y":0},{"x":17,"y":16},{"x":1,"y":16}]})",
     R"({"op":"freeTransformLayer","layerId":"L1","corners":[{"x":0,"y":0}]})"},
    {R"({"op":"addLayer","name":"n"})", R"({"op":"addLayer","parentId":"L1"})"},
    {R"({"op":"duplicateLayer","layerId":"G"})", R"({"op":"duplicateLayer","layerId":"X"})"},
    {R"({"op":"deleteLayer","layerId":"P"})", R"({"op":"deleteLayer","layerId":7})"},
    {R"({"op":"moveLayer","layerId":"L1","to":1})", R"({"op":"moveLayer","layerId":"G","parentId":"G"})"},
    {R"({"op":"setLayerVisible","layerId":"L1","visible":false})", R"({"op":"setLayerVisible","visible":false})"},
    {R"({"op":"setLayerLocked","layerId":"L1","locked":true})", R"({"op":"setLayerLocked","layerId":null})"},
    {R"({"op":"setLayerAlphaLocked","layerId":"L1","alphaLocked":true})",
     R"({"op":"setLayerAlphaLocked","layerId":"Z"})"},
    {R"({"op":"setLayerOpacity","layerId":"L1","opacity":0.5})",
     R"({"op":"setLayerOpacity","layerId":"L1","opacity":"0.5"})"},
    {R"({"op":"setLayerClipped","layerId":"L2","clipped":true})",
     R"({"op":"setLayerClipped","layerId":"L1","clipped":true})"},
    {R"({"op":"setLayerOutline","layerId":"L1","outline":{"color":2}})",
     R"({"op":"setLayerOutline","layerId":"L1","outline":{"color":9}})"},
    {R"({"op":"renameLayer","layerId":"L1","name":"x"})", R"({"op":"renameLayer","name":"x"})"},
    {R"({"op":"groupLayers","layerIds":["L1","L2"]})", R"({"op":"groupLayers","layerIds":[]})"},
    {R"({"op":"ungroupLayers","groupId":"G"})", R"({"op":"ungroupLayers","groupId":"L1"})"},
    {R"({"op":"mergeLayers","layerIds":["L1","L2"]})", R"({"op":"mergeLayers","layerIds":["L1","L1"]})"},
    {R"({"op":"setLayerLabel","layerId":"L1","label":"#E5484D"})",
     R"({"op":"setLayerLabel","layerId":"L1","label":"pink"})"},
    {R"({"op":"setLayerCollapsed","groupId":"G","collapsed":true})",
     R"({"op":"setLayerCollapsed","groupId":"L1","collapsed":true})"},
    {R"({"op":"addTerrain","name":"t","tile":4,"baseLayerId":"L1","baseX":0,"baseY":0})",
     R"({"op":"addTerrain","name":"t","tile":5,"baseLayerId":"L1","baseX":0,"baseY":0})"},
    {R"({"op":"setTerrain","terrainId":"terrain-t","name":"Grass"})",
     R"({"op":"setTerrain","terrainId":"nope","name":"Grass"})"},
    {R"({"op":"deleteTerrain","terrainId":"terrain-t"})", R"({"op":"deleteTerrain","terrainId":"nope"})"},
    {R"({"op":"paintTerrain","terrainId":"terrain-t","cells":[{"x":0,"y":0}]})",
     R"({"op":"paintTerrain","terrainId":"nope","cells":[{"x":0,"y":0}]})"},
    {R"({"op":"bakeTerrain","terrainId":"terrain-t"})", R"({"op":"bakeTerrain","terrainId":"nope"})"},
    {R"({"op":"saveDeformer","name":"Spin","params":{"kind":"rotate","degrees":45}})",
     R"({"op":"saveDeformer","name":"Spin","params":{"kind":"nope"}})"},
    {R"({"op":"deleteDeformer","deformerId":"deformer-d"})", R"({"op":"deleteDeformer","deformerId":"nope"})"},
    {R"({"op":"renameDeformer","deformerId":"deformer-d","name":"spin"})",
     R"({"op":"renameDeformer","deformerId":"deformer-d","name":5})"},
    {R"({"op":"duplicateDeformer","deformerId":"deformer-d"})",
     R"({"op":"duplicateDeformer","deformerId":"nope"})"},
    {R"({"op":"applyDeformer","layerId":"L1","deformerId":"deformer-d"})",
     R"({"op":"applyDeformer","layerId":"L1"})"},
    {R"({"op":"applyDeformerTween","layerId":"L1","from":{"params":{"kind":"rotate","degrees":0}},
         "to":{"params":{"kind":"rotate","degrees":180}},"t":0.5})",
     R"({"op":"applyDeformerTween","layerId":"L1","from":{"deformerId":"deformer-d"},"to":{"deformerId":"deformer-d"},"t":"x"})"},
    {R"({"op":"addFrame","afterFrameId":"F1","durationMs":50})", R"({"op":"addFrame","durationMs":9})"},
    {R"({"op":"duplicateFrame","frameId":"F2"})", R"({"op":"duplicateFrame","frameId":"nope"})"},
    {R"({"op":"deleteFrame","frameId":"F2"})", R"({"op":"deleteFrame","frameId":"nope"})"},
    {R"({"op":"moveFrame","frameId":"F5","to":2})", R"({"op":"moveFrame","frameId":"nope","to":1})"},
    {R"({"op":"moveFrames","frameIds":["F5"],"to":2})", R"({"op":"moveFrames","frameIds":["nope"],"to":2})"},
    {R"({"op":"copyFrames","frameIds":["F1"],"to":4})", R"({"op":"copyFrames","frameIds":["nope"],"to":4})"},
    {R"({"op":"setFrameDuration","frameId":"F1","durationMs":33.5})",
     R"({"op":"setFrameDuration","frameId":"nope","durationMs":33})"},
    {R"({"op":"setFrameLayerOrder","frameId":"F2","order":["L2","L1","G","C","P"]})",
     R"({"op":"setFrameLayerOrder","frameId":"nope","order":null})"},
    {R"({"op":"moveCels","layerId":"L1","frameIds":["F1"],"targetFrameIndex":2})",
     R"({"op":"moveCels","layerId":"nope","frameIds":["F1"],"targetFrameIndex":2})"},
    {R"({"op":"copyCels","layerId":"L1","frameIds":["F1"],"targetLayerId":"C","targetFrameIndex":1})",
     R"({"op":"copyCels","layerId":"nope","frameIds":["F1"],"targetFrameIndex":1})"},
    {R"({"op":"clearCels","layerId":"L1","frameIds":["F1"]})", R"({"op":"clearCels","layerId":"nope","frameIds":["F1"]})"},
    {R"({"op":"linkCels","layerId":"L1","frameIds":["F1","F2"]})", R"({"op":"linkCels","layerId":"nope","frameIds":["F1"]})"},
    {R"({"op":"unlinkCels","layerId":"C","frameIds":["F2"]})", R"({"op":"unlinkCels","layerId":"nope","frameIds":["F1"]})"},
    {R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"F1","params":{"kind":"rotate","degrees":180},"count":2})",
     R"({"op":"generateInbetweens","layerId":"L1","baseFrameId":"F1","params":{"kind":"rotate","degrees":90},"count":0})"},
    {R"({"op":"addTweenSpan","layerId":"L1","fromFrameId":"F1","toFrameId":"F2","path":{"points":[{"x":0,"y":0},{"x":2,"y":0}]}})",
     R"({"op":"addTweenSpan","layerId":"nope","fromFrameId":"F1","toFrameId":"F2"})"},
    {R"({"op":"setTweenSpan","tweenId":"tween-T","easing":"easeIn"})", R"({"op":"setTweenSpan","tweenId":"nope"})"},
    {R"({"op":"bakeTweenSpan","tweenId":"tween-T"})", R"({"op":"bakeTweenSpan","tweenId":"nope"})"},
    {R"({"op":"addTag","name":"run","fromFrameId":"F3","toFrameId":"F4"})",
     R"({"op":"addTag","name":"run","fromFrameId":"nope","toFrameId":"F4"})"},
    {R"({"op":"setTag","tagId":"tag-w","name":"stroll"})", R"({"op":"setTag","tagId":"nope","name":"x"})"},
    {R"({"op":"deleteTag","tagId":"tag-w"})", R"({"op":"deleteTag","tagId":"nope"})"},
    {R"({"op":"removeFrameFromTag","tagId":"tag-w","frameId":"F2"})",
     R"({"op":"removeFrameFromTag","tagId":"nope","frameId":"F2"})"},
    {R"({"op":"setPaletteColor","index":1,"color":"#123456"})", R"({"op":"setPaletteColor","index":99,"color":"#123456"})"},
    {R"({"op":"addPaletteColor","color":"#123456"})", R"({"op":"addPaletteColor","color":5})"},
    {R"({"op":"removePaletteColor","index":6})", R"({"op":"removePaletteColor","index":0})"},
    {R"({"op":"movePaletteColor","from":2,"to":1})", R"({"op":"movePaletteColor","from":99,"to":1})"},
    {R"({"op":"importPalette","colors":["#102030","#405060"]})", R"({"op":"importPalette","colors":5})"},
    {R"({"op":"setPaletteColorName","index":1,"name":"blood"})", R"({"op":"setPaletteColorName","index":1,"name":5})"},
    {R"({"op":"placePaletteColor","index":4,"cell":{"x":8,"y":0}})",
     R"({"op":"placePaletteColor","index":4,"cell":{"x":-1,"y":0}})"},
    {R"({"op":"sortPaletteColors","indices":[1,2,3],"by":"hue"})", R"({"op":"sortPaletteColors","indices":[1,2],"by":"random"})"},
    {R"({"op":"setPaletteGridCols","cols":8})", R"({"op":"setPaletteGridCols","cols":65})"},
    {R"({"op":"setPaletteGridRows","rows":8})", R"({"op":"setPaletteGridRows","rows":0})"},
    {R"({"op":"addVariant","name":"day"})", R"({"op":"addVariant","name":"  "})"},
    {R"({"op":"setVariant","variantId":"variant-v","name":"dusk"})", R"({"op":"setVariant","variantId":"nope"})"},
    {R"({"op":"deleteVariant","variantId":"variant-v"})", R"({"op":"deleteVariant","variantId":"nope"})"},
    {R"({"op":"setVariantColor","variantId":"variant-v","index":1,"color":"#123456"})",
     R"({"op":"setVariantColor","variantId":"variant-v","index":0,"color":"#123456"})"},
    {R"({"op":"shiftVariantColors","variantId":"variant-v","target":{"indices":[1,2]},"dh":30})",
     R"({"op":"shiftVariantColors","variantId":"variant-v","dh":"x"})"},
    {R"({"op":"addRamp","name":"greens","indices":[2,3]})", R"({"op":"addRamp","name":"r","indices":[1]})"},
    {R"({"op":"setRamp","rampId":"ramp-r","name":"blues"})", R"({"op":"setRamp","rampId":"nope"})"},
    {R"({"op":"deleteRamp","rampId":"ramp-r"})", R"({"op":"deleteRamp","rampId":"nope"})"},
    {R"({"op":"setRampCycle","rampId":"ramp-r","cycle":{"stepMs":50}})",
     R"({"op":"setRampCycle","rampId":"ramp-r","cycle":{"stepMs":19}})"},
    {R"({"op":"shadePixels","layerId":"L1","ramp":{"indices":[1,2,3]},"step":1,"mask":{"rect":{"x":0,"y":0,"w":16,"h":16}}})",
     R"({"op":"shadePixels","layerId":"nope","ramp":{"indices":[1,2,3]},"step":1})"},
    {R"({"op":"addSlice","name":"legs","x":0,"y":1,"w":1,"h":1})", R"({"op":"addSlice","name":"legs","x":0,"y":1.5,"w":1,"h":1})"},
    {R"({"op":"setSlice","sliceId":"slice-s","name":"torso"})", R"({"op":"setSlice","sliceId":"nope"})"},
    {R"({"op":"deleteSlice","sliceId":"slice-s"})", R"({"op":"deleteSlice","sliceId":"nope"})"},
    {R"({"op":"saveSelection","name":"left","mask":{"rect":{"x":0,"y":0,"w":1,"h":2}}})",
     R"({"op":"saveSelection","name":"left"})"},
    {R"({"op":"renameSelection","selectionId":"sel-a","name":"zone"})",
     R"({"op":"renameSelection","selectionId":"nope","name":"zone"})"},
    {R"({"op":"deleteSelection","selectionId":"sel-a"})", R"({"op":"deleteSelection","selectionId":"nope"})"},
    {R"({"op":"setDocMeta","meta":{"role":"tile"}})", R"({"op":"setDocMeta","meta":{"role":"car"}})"},
    {R"({"op":"setTileMode","tile":"both"})", R"({"op":"setTileMode","tile":"z"})"},
    {R"({"op":"resizeCanvas","width":20,"height":12,"offsetX":1})", R"({"op":"resizeCanvas","width":0,"height":12})"},
    {R"({"op":"scaleDocument","factor":2})", R"({"op":"scaleDocument","factor":0})"},
    {R"({"op":"makeClip","layerIds":["L1"],"fromFrameId":"F1","toFrameId":"F2"})",
     R"({"op":"makeClip","layerIds":["nope"],"fromFrameId":"F1","toFrameId":"F2"})"},
    {R"({"op":"setPlacement","layerId":"P","x":1})", R"({"op":"setPlacement","layerId":"L1","x":1})"},
    {R"({"op":"bakePlacement","layerId":"P"})", R"({"op":"bakePlacement","layerId":"L1"})"},
    {R"({"op":"detachClip","layerId":"P"})", R"({"op":"detachClip","layerId":"L1"})"},
    {R"({"op":"resizeClip","clipId":"clip-A","width":3,"height":2,"offsetX":1})",
     R"({"op":"resizeClip","clipId":"nope","width":3,"height":2})"},
    {R"({"op":"renameClip","clipId":"clip-A","name":"B"})", R"({"op":"renameClip","clipId":"clip-A","name":" "})"},
};

// A list that fails at its second op, after the case's op ran.
OpJson failingListAfter(const OpJson& op) {
  // Deleting a slice that does not exist is a sure failure, and it comes second so that the op
  // under test has already taken effect. This holds for the deleteSlice case as well, since it
  // removes slice-s and never creates one called nope.
  return OpJson::array({op, J(R"({"op":"deleteSlice","sliceId":"nope"})")});
}

// Uses at() so that a case without an "op" key throws instead of giving an empty name.
std::string opName(const OpJson& op) { return op.at("op").get<std::string>(); }

}  // namespace

// This ties the table to the registry: a new op needs a case at the same position. The size check
// is an ASSERT because the loop indexes kCases by registry position and would read past its end if
// the table were shorter.
TEST(OpProperty, TheCaseTableCoversEveryOpInRegistryOrder) {
  ASSERT_EQ(std::size(kCases), opRegistry().size());
  for (std::size_t i = 0; i < opRegistry().size(); ++i)
    EXPECT_EQ(opName(J(kCases[i].op)), opRegistry()[i].name) << i;
}

// Runs one case through two editors: the first for the op with its undo and redo, the second for
// the rollback of a failed list. It returns void because the ASSERT macros need that. A failed
// ASSERT leaves only this function, so the calling loops go on with their next case.
void checkOp(const OpCase& c) {
    const OpJson op = J(c.op);
    // The op must be registered, as the result is dereferenced at once. The spec's undo kind picks
    // which of the two sets of expectations applies.
    const OpSpec& spec = *findOpSpec(opName(op));

    Editor editor(everythingDocument());
    // Kept for the whole function: undo is compared with it, and so is the rollback in the second
    // editor.
    const auto before = snapshotOf(editor.doc());
    OpResult r = applyOp(editor, op);
    ASSERT_TRUE(r.ok) << r.error;
    const auto after = snapshotOf(editor.doc());
    // differingFields names the fields that differ and gives an empty string when there are none.
    // Without this check, an op that did nothing would pass the undo and redo comparisons below.
    EXPECT_NE(differingFields(before, after), "") << "the op changes something";

    // A direct op has nothing to take back, so the checks stop at its count, the empty stack and
    // the revision. Its rollback is still tested further down, where a failing list has to reverse
    // it without an undo step.
    if (spec.undo == OpUndo::Direct) {
      EXPECT_EQ(r.changed, 0);
      EXPECT_TRUE(editor.undoStack().empty()) << "a direct op makes no undo step";
      EXPECT_EQ(editor.revision(), 1) << "a direct op raises the revision once";
    } else {
      // An ASSERT, since undo and redo below mean little unless the op left exactly one step. Two
      // steps would need two undos to get back to `before`.
      ASSERT_EQ(editor.undoStack().size(), 1u) << "one undo step";
      // A recorded op takes the revision of a fresh editor from 0 to 2, where a direct op takes it
      // to 1. Code that changes how often the revision is raised has to keep both counts.
      EXPECT_EQ(editor.revision(), 2);
      ASSERT_TRUE(editor.undo());
      EXPECT_EQ(differingFields(before, snapshotOf(editor.doc())), "") << "undo restores";
      ASSERT_TRUE(editor.redo());
      // Compared with the state taken right after the op, so redo has to bring back that same
      // result, not merely some change.
      EXPECT_EQ(differingFields(after, snapshotOf(editor.doc())), "") << "redo re-applies";
    }

    // A fresh editor is needed because the first one now has history and a raised revision, which
    // would hide what the failed list leaves behind. Comparing it with `before` from the other
    // editor works because everythingDocument builds the same content on each call.
    Editor list(everythingDocument());
    TransactionResult t = applyOps(list, failingListAfter(op));
    // Index 1 is the added deleteSlice. A 0 here would mean that the case's own op failed inside a
    // list although it succeeded alone, and the rollback would then have nothing to show.
    EXPECT_EQ(t.failedIndex, 1) << t.error;
    EXPECT_EQ(differingFields(before, snapshotOf(list.doc())), "") << "a failed list rolls it back";
    // The rollback takes the revision back too. Even a direct op, which raises it to 1 when run
    // alone, must leave 0 here and nothing to undo.
    EXPECT_EQ(list.revision(), 0);
    EXPECT_FALSE(list.canUndo());
}

TEST(OpProperty, EveryOpChangesUndoesRedoesAndRollsBack) {
  for (const OpCase& c : kCases) {
    // Adds the op's text to failure messages, which would otherwise point at the same lines of
    // checkOp for all cases.
    SCOPED_TRACE(c.op);
    checkOp(c);
  }
}

// The same property for ops scoped into the part, where commands go through the part's
// view and direct changes are written back into the part.
TEST(OpProperty, ScopedOpsInsideThePart) {
  // The refusal is null because checkOp reads only `op`. The ops that work on something in the
  // part name it with clipId, while addLayer uses intoClipId to say where the new layer goes. The
  // snapshots are of the whole document, so a change inside the part has to show up in them.
  const OpCase cases[] = {
      {R"({"op":"drawPixels","clipId":"clip-A","layerId":"PL","pixels":[{"x":1,"y":0,"color":"#00ff00"}]})", nullptr},
      {R"({"op":"renameLayer","clipId":"clip-A","layerId":"PL","name":"inside"})", nullptr},
      {R"({"op":"addLayer","intoClipId":"clip-A","name":"more"})", nullptr},
      {R"({"op":"setFrameDuration","clipId":"clip-A","frameId":"PF","durationMs":40})", nullptr},
  };
  for (const OpCase& c : cases) {
    SCOPED_TRACE(c.op);
    checkOp(c);
  }
}

// A direct op on a record a step made keeps that step as it was stored: undo takes the
// step back and redo brings back exactly the state it made, without the direct change
// riding along on the record the step keeps.
TEST(OpProperty, ADirectOpAfterAStepLeavesTheStepAsStored) {
  // A step and a follow-up edit that share one record. The id is not known until the step has run,
  // so `direct` is a template, and `idKey` says under which key the step's result reports the id.
  struct Case {
    const char* step;    // creates the record; its id replaces "$id" in `direct`
    const char* idKey;
    const char* direct;
  };
  // The collapse case creates a group, because setLayerCollapsed refuses a plain layer. The last
  // case repeats the rename inside the part, where the record belongs to the clip and not to the
  // document's own layers.
  const Case cases[] = {
      {R"({"op":"addLayer","name":"n"})", "layerId", R"({"op":"setLayerVisible","layerId":"$id","visible":false})"},
      {R"({"op":"addLayer","name":"n"})", "layerId", R"({"op":"setLayerLocked","layerId":"$id","locked":true})"},
      {R"({"op":"addLayer","name":"n"})", "layerId",
       R"({"op":"setLayerAlphaLocked","layerId":"$id","alphaLocked":true})"},
      {R"({"op":"addLayer","name":"n"})", "layerId", R"({"op":"setLayerOpacity","layerId":"$id","opacity":0.5})"},
      {R"({"op":"addLayer","name":"n"})", "layerId", R"({"op":"renameLayer","layerId":"$id","name":"x"})"},
      {R"({"op":"addLayer","name":"n"})", "layerId", R"({"op":"setLayerLabel","layerId":"$id","label":"#E5484D"})"},
      {R"({"op":"addLayer","name":"g","kind":"group"})", "layerId",
       R"({"op":"setLayerCollapsed","groupId":"$id","collapsed":true})"},
      {R"({"op":"addFrame"})", "frameId", R"({"op":"setFrameDuration","frameId":"$id","durationMs":40})"},
      {R"({"op":"addLayer","intoClipId":"clip-A","name":"more"})", "layerId",
       R"({"op":"renameLayer","clipId":"clip-A","layerId":"$id","name":"inside"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direct);
    Editor editor(everythingDocument());
    const auto before = snapshotOf(editor.doc());
    OpResult made = applyOp(editor, J(c.step));
    ASSERT_TRUE(made.ok) << made.error;
    // Taken between the step and the direct edit. This, and not the edited state, is what redo
    // must bring back.
    const auto stepped = snapshotOf(editor.doc());
    std::string direct = c.direct;
    // Replaces the three characters of "$id" with the new id before the text is parsed, so
    // "layerId":"$id" becomes "layerId":"..." with the real id. Only the first "$id" is replaced,
    // and a template without one throws, because replace gets npos as its position.
    direct.replace(direct.find("$id"), 3, made.ids.at(c.idKey).get<std::string>());
    OpResult edited = applyOp(editor, J(direct));
    ASSERT_TRUE(edited.ok) << edited.error;
    // Shows that the edit really took effect. Otherwise the redo check would hold even if the step
    // had kept the edited record.
    EXPECT_NE(differingFields(stepped, snapshotOf(editor.doc())), "");

    // A single undo has to reach `before`, which also shows that the direct edit made no step of
    // its own. For a layer added as "n" and renamed "x", undo removes the layer, and redo returns
    // it named "n".
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(differingFields(before, snapshotOf(editor.doc())), "") << "undo restores";
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(differingFields(stepped, snapshotOf(editor.doc())), "") << "redo brings the step back as stored";
    // Undoing once more checks that redo left a step that can still be taken back in full.
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(differingFields(before, snapshotOf(editor.doc())), "");
  }
}

// What an op creates on the way outside its step (a colour under palette:"add", the
// cel it draws on) goes too when the list fails.
TEST(OpProperty, AFailedListTakesBackColoursAndCelsMadeOnTheWay) {
  // L2 has cels on F1, F3 and F4 but none on F2, and #abcdef is not in the palette. Drawing there
  // therefore has to create both a cel and a colour before it can set the pixel.
  Editor editor(everythingDocument());
  const auto before = snapshotOf(editor.doc());
  TransactionResult t = applyOps(
      editor, failingListAfter(J(R"({"op":"drawPixels","layerId":"L2","frameId":"F2",
                                     "pixels":[{"x":0,"y":0,"color":"#abcdef"}]})")));
  EXPECT_EQ(t.failedIndex, 1);
  // Both additions must be gone. The second half of the test reuses this editor, so it also relies
  // on the document being back at its start.
  EXPECT_EQ(differingFields(before, snapshotOf(editor.doc())), "");

  // Alone, the colour and the cel stay after undo: they were never part of the step.
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"drawPixels","layerId":"L2","frameId":"F2",
                                    "pixels":[{"x":0,"y":0,"color":"#abcdef"}]})")).ok);
  ASSERT_TRUE(editor.undo());
  // The exact text matters: undo takes back the drawn pixel, while the added colour and the new
  // cel remain, and nothing else may differ. A change to the field names or their order in
  // differingFields has to be matched here.
  EXPECT_EQ(differingFields(before, snapshotOf(editor.doc())), "palette, cels");
}

TEST(OpProperty, EveryRefusalChangesNothing) {
  // Collects the names of the ops that were seen refusing. Being a set, it counts an op once even
  // if two cases name it.
  std::set<std::string> refusing;
  for (const OpCase& c : kCases) {
    // A null refusal cannot be parsed, so it is skipped. Its op is then missing from the set, and
    // the count at the end falls short.
    if (!c.refused) continue;
    SCOPED_TRACE(c.refused);
    Editor editor(everythingDocument());
    const auto before = snapshotOf(editor.doc());
    // The checks that follow are EXPECTs, so one run reports each way in which a refusal left a
    // trace: in the document, the revision or the undo stack.
    OpResult r = applyOp(editor, J(c.refused));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(differingFields(before, snapshotOf(editor.doc())), "");
    EXPECT_EQ(editor.revision(), 0);
    EXPECT_FALSE(editor.canUndo());
    // The name comes from the refusal text, not from the case's first text. A refusal that names
    // the wrong op by mistake leaves a gap in the set instead of passing as covered.
    refusing.insert(opName(J(c.refused)));
  }
  // Comparing sizes is enough as long as registry names are distinct and the refusals name
  // registered ops: each op missing a refusal lowers the count by one.
  EXPECT_EQ(refusing.size(), opRegistry().size()) << "every op has a refusal case";
}

}  // namespace op_property_test
