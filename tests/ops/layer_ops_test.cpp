// The layer ops through applyOp: tree changes, per-layer fields, merging, and the one
// undo step each recorded op makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/model/command.h"
#include "editor/core/model/document.h"
#include "editor/core/model/editor.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/layer_support.h"
#include "editor/ops/op_result_fields.h"
#include "tests/support/document_builder.h"
#include "tests/support/document_snapshot.h"

namespace layer_ops_test {

using namespace dad;

namespace {

// A local shorthand that lets ops be written as raw string literals, so that a missing field, a
// null and a value of the wrong type can each be spelled out exactly as the op would receive them.
OpJson J(const std::string& text) { return OpJson::parse(text); }

// The name is derived from the id, so expected texts can be written down in advance: refusing to
// clip A reports name-A, and a copy of A is called "name-A copy". Leaving the parent out puts the
// layer at the top level.
LayerP addTestLayer(Document& doc, const std::string& id, std::optional<std::string> parent = {},
                    LayerKind kind = LayerKind::Image) {
  return test::addLayer(doc, id, "name-" + id, kind, std::move(parent));
}

// Puts one image on the layer at each listed frame: those frames share it (linked).
void setImage(Document& doc, const std::string& layerId, const std::vector<std::string>& frames,
              Pixels pixels, const std::string& imageId) {
  // The image id is set on the first cel before the links are made, so the linked cels carry it
  // too: after loading A, the cels at F1, F2 and F3 are all expected to list image-a. The frame
  // list must not be empty, because front() is read unconditionally.
  test::putCel(doc, layerId, frames.front(), std::move(pixels))->imageId = imageId;
  // Starts at 1 because the first frame holds the source cel. A list with one frame, as for B and
  // D, therefore makes no link.
  for (std::size_t i = 1; i < frames.size(); ++i)
    test::linkCel(doc, layerId, frames.front(), frames[i]);
}

// Pushes the span straight into the document, bypassing the ops, so it leaves no undo step. The
// range is fixed to F1..F3, so the document must have frames with those ids.
void addSpan(Document& doc, const std::string& id, const std::string& layerId) {
  auto span = std::make_shared<TweenSpan>();
  span->id = id;
  span->layerId = layerId;
  span->fromFrameId = "F1";
  span->toFrameId = "F3";
  span->wave = Wave{};
  doc.tweens.push_back(span);
}

// A 4x1 canvas, palette 0..5, frames F1..F3. Layers, bottom to top:
//   A               image [1,1,0,0], one image linked over F1..F3
//   G               group
//     B             image [0,2,2,0] on F1 only
//     C             image [0,0,3,3] on F1 and F2 (linked)
//   D               image [4,0,0,0] on F2
// A tween span sits on C.
Document layerDocument() {
  // Tests rely on the literal positions built here. The flat layer list is A, G, B, C, D, with a
  // group directly before its descendants, so index 4 is the slot just after G's subtree and
  // frames[1] is F2.
  Document doc = test::emptyDocument(4, 1);
  // Six entries leave 1..5 as the accepted outline colours, which is why the refusal table uses
  // color 6 as the first value out of range.
  doc.palette->colors = {0, parseColor("#ff0000"), parseColor("#00ff00"), parseColor("#0000ff"),
                         parseColor("#ffffff"), parseColor("#000000")};
  test::addFrames(doc, {"F1", "F2", "F3"});
  addTestLayer(doc, "A");
  addTestLayer(doc, "G", {}, LayerKind::Group);
  addTestLayer(doc, "B", "G");
  addTestLayer(doc, "C", "G");
  addTestLayer(doc, "D");
  setImage(doc, "A", {"F1", "F2", "F3"}, {1, 1, 0, 0}, "image-a");
  setImage(doc, "B", {"F1"}, {0, 2, 2, 0}, "image-b");
  setImage(doc, "C", {"F1", "F2"}, {0, 0, 3, 3}, "image-c");
  setImage(doc, "D", {"F2"}, {4, 0, 0, 0}, "image-d");
  // C has a sibling below it, linked cels and a span, so deleting or merging G has to deal with
  // all three at once.
  addSpan(doc, "tween-c", "C");
  return doc;
}

// Returns the ids in stored order, bottom to top. Comparing the whole list checks membership and
// stacking together, and also shows that a subtree stayed contiguous.
std::vector<std::string> ids(const Document& doc) {
  std::vector<std::string> out;
  for (const auto& l : doc.layers) out.push_back(l->id);
  return out;
}

// Cel keys with their image ids and pixels, sorted.
std::vector<std::string> celSummary(const Document& doc) {
  std::vector<std::string> out;
  for (const auto& [key, cel] : doc.cels) {
    std::string s = key + "=" + cel->imageId + ":";
    // The pixel values are joined without a separator, which stays unambiguous because the indices
    // used here have one digit: [1,1,0,0] on A at F1 gives "A:F1=image-a:1100".
    for (auto v : *cel->pixels) s += std::to_string(v);
    out.push_back(s);
  }
  // Sorting makes the expected list independent of the order in which the cel container is walked.
  std::sort(out.begin(), out.end());
  return out;
}

// Left unsorted on purpose of comparison: the position of a span in doc.tweens is part of what the
// tests check.
std::vector<std::string> spanIds(const Document& doc) {
  std::vector<std::string> out;
  for (const auto& s : doc.tweens) out.push_back(s->id);
  return out;
}

using Snapshot = test::DocumentSnapshot;
// Snapshots are compared by value before and after an op, so an unexpected change in a part of the
// document that a test does not name can still make it fail.
Snapshot snapshot(const Document& doc) { return test::snapshotOf(doc); }

// Each test gets its own fixture object and so its own editor with an empty undo stack and
// revision 0. Direct writes through doc() or layer() prepare state without a step, while run()
// goes through applyOp as a real op would.
class LayerOps : public ::testing::Test {
 protected:
  Editor editor{layerDocument()};
  Document& doc() { return editor.doc(); }
  OpResult run(const std::string& op) { return applyOp(editor, J(op)); }
  LayerP layer(const std::string& id) { return findLayer(doc(), id); }
  // Reads the id from the result because new layers get generated ids. The lookup uses at(), so a
  // result without layerId stops the test instead of giving an empty id; check r.ok first.
  std::string newLayerId(const OpResult& r) { return r.ids.at("layerId").get<std::string>(); }
};

// ---- every op: one success, one refusal ------------------------------------------------------

struct OpCase {
  const char* success;
  // Also decides the expected revision. A recorded op leaves one undo step and revision 2, whereas
  // an op that changes the layer in place leaves no step and revision 1.
  bool records;  // one undo step
  const char* refused;
  const char* message;
};

TEST_F(LayerOps, EachOpSucceedsAndRefusesWithoutChangingAnything) {
  // The refused column also pins how a bad id is printed: the number 7 appears as 7, an explicit
  // null as null, and a missing field as undefined. A new op needs a success that really alters
  // the base document, since the loop below demands a changed snapshot.
  const OpCase cases[] = {
      {R"({"op":"addLayer","name":"n"})", true, R"({"op":"addLayer","parentId":"A"})",
       "parent is not a group: A"},
      {R"({"op":"duplicateLayer","layerId":"G"})", true, R"({"op":"duplicateLayer","layerId":"X"})",
       "unknown layer: X"},
      {R"({"op":"deleteLayer","layerId":"G"})", true, R"({"op":"deleteLayer","layerId":7})",
       "unknown layer: 7"},
      {R"({"op":"moveLayer","layerId":"A","to":1})", true,
       R"({"op":"moveLayer","layerId":"G","parentId":"G"})", "cannot move a layer into itself"},
      {R"({"op":"setLayerVisible","layerId":"A","visible":false})", false,
       R"({"op":"setLayerVisible","visible":false})", "unknown layer: undefined"},
      {R"({"op":"setLayerLocked","layerId":"A","locked":true})", false,
       R"({"op":"setLayerLocked","layerId":null,"locked":true})", "unknown layer: null"},
      {R"({"op":"setLayerAlphaLocked","layerId":"A","alphaLocked":true})", false,
       R"({"op":"setLayerAlphaLocked","layerId":"Z","alphaLocked":true})", "unknown layer: Z"},
      {R"({"op":"setLayerOpacity","layerId":"A","opacity":0.5})", false,
       R"({"op":"setLayerOpacity","layerId":"Z","opacity":0.5})", "unknown layer: Z"},
      {R"({"op":"setLayerClipped","layerId":"D","clipped":true})", true,
       R"({"op":"setLayerClipped","layerId":"A","clipped":true})", "no layer below to clip to: name-A"},
      {R"({"op":"setLayerOutline","layerId":"A","outline":{"color":2}})", true,
       R"({"op":"setLayerOutline","layerId":"A","outline":{"color":6}})",
       "invalid outline: color must be 1..5, width 1..8, shape one of square|circle|horizontal|vertical, "
       "place one of outside|inside|both"},
      {R"({"op":"renameLayer","layerId":"A","name":"x"})", false, R"({"op":"renameLayer","name":"x"})",
       "unknown layer: undefined"},
      {R"({"op":"groupLayers","layerIds":["A","D"]})", true, R"({"op":"groupLayers","layerIds":[]})",
       "no layers to group"},
      {R"({"op":"ungroupLayers","groupId":"G"})", true, R"({"op":"ungroupLayers","groupId":"A"})",
       "not a group: A"},
      {R"({"op":"mergeLayers","layerIds":["A","D"]})", true,
       R"({"op":"mergeLayers","layerIds":["A","A"]})", "duplicate layer in selection"},
      {R"({"op":"setLayerLabel","layerId":"A","label":"#E5484D"})", false,
       R"({"op":"setLayerLabel","layerId":"A","label":"pink"})", "label not in the fixed set: pink"},
      {R"({"op":"setLayerCollapsed","groupId":"G","collapsed":true})", false,
       R"({"op":"setLayerCollapsed","groupId":"B","collapsed":true})", "not a group: B"},
  };
  for (const OpCase& c : cases) {
    {
      // The success half works on its own editor inside this block, so the refused half below
      // starts from an untouched document. Otherwise deleting G, for example, would change what
      // the refused op sees.
      Editor fresh{layerDocument()};
      const Snapshot before = snapshot(fresh.doc());
      OpResult r = applyOp(fresh, J(c.success));
      ASSERT_TRUE(r.ok) << c.success << ": " << r.error;
      EXPECT_EQ(r.changed, 0) << c.success;
      // Guards against an op that reports success but does nothing. The op in each row must
      // therefore differ from the current state, such as hiding A while it is visible.
      EXPECT_NE(snapshot(fresh.doc()), before) << c.success;
      EXPECT_EQ(fresh.undoStack().size(), c.records ? 1u : 0u) << c.success;
      EXPECT_EQ(fresh.revision(), c.records ? 2 : 1) << c.success;
      if (c.records) {
        // The step carries the op's own name, taken from the same JSON, so a row cannot drift from
        // the name it expects.
        EXPECT_EQ(fresh.undoStack().back().name, J(c.success)["op"].get<std::string>()) << c.success;
        const Snapshot after = snapshot(fresh.doc());
        // Undo must give back the starting snapshot and redo the changed one. Redo is compared
        // with the state captured after the op, which also covers generated ids: a redo that made
        // a new id would not match.
        ASSERT_TRUE(fresh.undo());
        EXPECT_EQ(snapshot(fresh.doc()), before) << c.success;
        ASSERT_TRUE(fresh.redo());
        EXPECT_EQ(snapshot(fresh.doc()), after) << c.success;
      }
    }
    Editor fresh{layerDocument()};
    const Snapshot before = snapshot(fresh.doc());
    OpResult r = applyOp(fresh, J(c.refused));
    EXPECT_FALSE(r.ok) << c.refused;
    EXPECT_EQ(r.error, c.message) << c.refused;
    EXPECT_EQ(snapshot(fresh.doc()), before) << c.refused;
    // A refusal must happen before anything is touched. Revision 0 shows that not even a change
    // followed by a rollback was counted.
    EXPECT_EQ(fresh.revision(), 0) << c.refused;
    EXPECT_TRUE(fresh.undoStack().empty()) << c.refused;
  }
}

// The checks of each op, in their order; the first failure wins.
TEST_F(LayerOps, RefusalMessages) {
  // Several rows break two rules at once to fix the order of checks. Merging x, A, x reports the
  // duplicate rather than the unknown x; moving X to "nope" reports the layer before the parent;
  // and an unknown parent is reported before the missing clipId. Reordering the checks in an op
  // changes these messages.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"op":"addLayer","parentId":null})", "unknown parent: null"},
      {R"({"op":"addLayer","parentId":"nope","kind":"clip"})", "unknown parent: nope"},
      {R"({"op":"addLayer","kind":"clip"})",
       "addLayer kind:'clip' needs clipId \u2014 the part to place (quv_describe.clips[].id)"},
      {R"({"op":"addLayer","kind":"clip","clipId":null})",
       "addLayer kind:'clip' needs clipId \u2014 the part to place (quv_describe.clips[].id)"},
      {R"({"op":"addLayer","kind":"clip","clipId":"clip-none"})", "unknown clip: clip-none"},
      {R"({"op":"addLayer","kind":"group","clipId":"clip-none"})",
       "clipId on addLayer names the part to PLACE (kind:'clip'); to add a layer INSIDE a part pass "
       "intoClipId"},
      {R"({"op":"addLayer","clipId":"clip-none"})",
       "clipId on addLayer names the part to PLACE (kind:'clip'); to add a layer INSIDE a part pass "
       "intoClipId"},
      {R"({"op":"moveLayer","layerId":"X","parentId":"nope"})", "unknown layer: X"},
      {R"({"op":"moveLayer","layerId":"A","parentId":"nope"})", "unknown parent: nope"},
      {R"({"op":"moveLayer","layerId":"A","parentId":"D"})", "parent is not a group: D"},
      {R"({"op":"setLayerOutline","layerId":"A","outline":{"width":9}})",
       "invalid outline: color must be 1..5, width 1..8, shape one of square|circle|horizontal|vertical, "
       "place one of outside|inside|both"},
      {R"({"op":"setLayerOutline","layerId":"A","outline":{"width":1.5}})",
       "invalid outline: color must be 1..5, width 1..8, shape one of square|circle|horizontal|vertical, "
       "place one of outside|inside|both"},
      {R"({"op":"setLayerOutline","layerId":"A","outline":{"color":"2"}})",
       "invalid outline: color must be 1..5, width 1..8, shape one of square|circle|horizontal|vertical, "
       "place one of outside|inside|both"},
      {R"({"op":"setLayerOutline","layerId":"A","outline":{"shape":"star"}})",
       "invalid outline: color must be 1..5, width 1..8, shape one of square|circle|horizontal|vertical, "
       "place one of outside|inside|both"},
      {R"({"op":"setLayerOutline","layerId":"A","outline":{"place":null}})",
       "invalid outline: color must be 1..5, width 1..8, shape one of square|circle|horizontal|vertical, "
       "place one of outside|inside|both"},
      {R"({"op":"setLayerOutline","layerId":"Q","outline":{"place":null}})", "unknown layer: Q"},
      {R"({"op":"groupLayers","layerIds":"A"})", "no layers to group"},
      {R"({"op":"groupLayers","layerIds":["A","nope"]})", "unknown layer in selection"},
      {R"({"op":"groupLayers","layerIds":["A","B"]})", "can only group layers at the same level"},
      {R"({"op":"ungroupLayers","groupId":"nope"})", "unknown layer: nope"},
      {R"({"op":"mergeLayers"})", "no layers to merge"},
      {R"({"op":"mergeLayers","layerIds":["A","x","y"]})", "unknown layer: x"},
      {R"({"op":"mergeLayers","layerIds":["x","A","x"]})", "duplicate layer in selection"},
      {R"({"op":"mergeLayers","layerIds":["A","B"]})", "can only merge layers at the same level"},
      {R"({"op":"mergeLayers","layerIds":["A"]})", "select two or more layers (or one group) to merge"},
      {R"({"op":"setLayerLabel","layerId":"A","label":"#e5484d"})", "label not in the fixed set: #e5484d"},
      {R"({"op":"setLayerLabel","layerId":"A","label":3})", "label not in the fixed set: 3"},
      {R"({"op":"setLayerCollapsed","groupId":"nope"})", "unknown layer: nope"},
      {R"({"op":"setLayerOpacity","layerId":"A","opacity":"0.5"})", "opacity must be a number"},
  };
  for (const auto& [op, message] : cases) {
    Editor fresh{layerDocument()};
    const Snapshot before = snapshot(fresh.doc());
    OpResult r = applyOp(fresh, J(op));
    // Comparing the exact message also proves the refusal, since each expected text is non-empty.
    // The snapshot check then confirms that the failed op left the document alone.
    EXPECT_EQ(r.error, message) << op;
    EXPECT_EQ(snapshot(fresh.doc()), before) << op;
  }
}

// ---- addLayer --------------------------------------------------------------------------------

TEST_F(LayerOps, AddLayerNamesByCountAndStacksAtTheTopOfItsParent) {
  // The default name is the layer count after the addition. The document starts with five layers,
  // the group included, so the first new one is "Layer 6".
  OpResult r = run(R"({"op":"addLayer"})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ids(doc()).back(), newLayerId(r));
  EXPECT_EQ(layer(newLayerId(r))->name, "Layer 6");
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the id
  // starts with the prefix. What follows the prefix is left unchecked.
  EXPECT_EQ(newLayerId(r).rfind("layer-", 0), 0u);
  EXPECT_EQ(layer(newLayerId(r))->kind, LayerKind::Image);

  // Six layers now: a group is "Group 7".
  r = run(R"({"op":"addLayer","kind":"group","parentId":"G"})");
  ASSERT_TRUE(r.ok) << r.error;
  LayerP group = layer(newLayerId(r));
  EXPECT_EQ(group->name, "Group 7");
  EXPECT_EQ(group->kind, LayerKind::Group);
  EXPECT_EQ(group->parentId, "G");
  // The list is now A, G, B, C, the new group, D and then the earlier Layer 6, so the group sits
  // at index 4.
  EXPECT_EQ(ids(doc())[4], group->id) << "right after the group's last descendant";

  // Into the nested group: after its last descendant, which is now the nested group itself.
  r = run(R"({"op":"addLayer","name":"inner","parentId":")" + group->id + R"(","kind":"other"})");
  ASSERT_TRUE(r.ok) << r.error;
  // The order becomes A, G, B, C, Group 7, inner, D, Layer 6. An insertion point based on direct
  // children alone would go wrong in the next step, where g-top has to land after inner, at index
  // 6, and not between Group 7 and its child.
  EXPECT_EQ(ids(doc())[5], newLayerId(r));
  EXPECT_EQ(layer(newLayerId(r))->kind, LayerKind::Image) << "an unknown kind makes an image layer";
  r = run(R"({"op":"addLayer","name":"g-top","parentId":"G"})");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(ids(doc())[6], newLayerId(r)) << "above the nested group's subtree, inside G";
  EXPECT_EQ(ids(doc())[7], "D");
  EXPECT_EQ(editor.undoStack().size(), 4u);
  // The seven are those of the base document: three on A, one on B, two on C and one on D.
  EXPECT_EQ(doc().cels.size(), 7u) << "no cels for new layers";
}

// Adds two parts, each 2x1 with one frame and one inner layer, to the base document. The document
// places clip-A and clip-A places clip-B, so clip-B is reached only through clip-A. clips[0] is
// clip-A and clips[1] is clip-B, which the tests index directly.
Document partDocument() {
  Document doc = layerDocument();
  for (auto [id, name] : {std::pair{"clip-A", "Alpha"}, std::pair{"clip-B", "Beta"}}) {
    Clip& clip = *test::addClip(doc, id, name, 2, 1);
    test::addFrame(clip, std::string("PF-") + id);
    test::addLayer(clip, std::string("PL-") + id, "inner");
  }
  // clip-A places clip-B, and the document places clip-A.
  test::addLayer(*doc.clips[0], "PB", "Beta", LayerKind::Clip)->placement =
      Placement{"clip-B", "PF-clip-A", "PF-clip-A", 0, std::nullopt, 0, 0, std::nullopt, "linear"};
  auto placed = addTestLayer(doc, "P", {}, LayerKind::Clip);
  placed->placement = Placement{"clip-A", "F1", "F3", 0, std::nullopt, 0, 0, std::nullopt, "linear"};
  return doc;
}

TEST(LayerOpsParts, AddLayerPlacesAPartOverTheWholeTimeline) {
  Editor editor{partDocument()};
  OpResult r = applyOp(editor, J(R"({"op":"addLayer","kind":"clip","clipId":"clip-B"})"));
  ASSERT_TRUE(r.ok) << r.error;
  LayerP placed = findLayer(editor.doc(), r.ids.at("layerId").get<std::string>());
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->name, "Beta") << "named after the part";
  EXPECT_EQ(placed->kind, LayerKind::Clip);
  ASSERT_TRUE(placed->placement);
  // With no range given, the placement spans from the first to the last frame of the document,
  // here F1 to F3. The remaining fields are pinned to the same defaults that the fixture writes by
  // hand.
  EXPECT_EQ(*placed->placement,
            (Placement{"clip-B", "F1", "F3", 0, std::nullopt, 0, 0, std::nullopt, "linear"}));

  r = applyOp(editor, J(R"({"op":"addLayer","kind":"clip","clipId":"clip-A","name":"mine"})"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(findLayer(editor.doc(), r.ids.at("layerId").get<std::string>())->name, "mine");
}

TEST(LayerOpsParts, AddLayerInsideAPartRefusesACycleAndAddsIntoThePart) {
  Editor editor{partDocument()};
  const auto before = snapshot(editor.doc());
  // The first case is a direct cycle, clip-A inside itself. The second is indirect: clip-A already
  // contains clip-B through layer PB, so putting clip-A into clip-B would close the loop. Checking
  // only that the two ids differ would miss it.
  for (auto [op, message] :
       {std::pair{R"({"op":"addLayer","kind":"clip","clipId":"clip-A","intoClipId":"clip-A"})",
                  "cannot place part \"Alpha\" here: it would contain itself (cycle)"},
        std::pair{R"({"op":"addLayer","kind":"clip","clipId":"clip-A","intoClipId":"clip-B"})",
                  "cannot place part \"Alpha\" here: it would contain itself (cycle)"}}) {
    OpResult r = applyOp(editor, J(op));
    EXPECT_EQ(r.error, message) << op;
  }
  EXPECT_EQ(snapshot(editor.doc()), before);
  EXPECT_EQ(editor.doc().clips[1]->layers.size(), 1u);

  OpResult r = applyOp(editor, J(R"({"op":"addLayer","intoClipId":"clip-B"})"));
  ASSERT_TRUE(r.ok) << r.error;
  const Clip& part = *editor.doc().clips[1];
  ASSERT_EQ(part.layers.size(), 2u);
  // The count is taken from the list that receives the layer. clip-B had one layer, so the new one
  // is "Layer 2"; counting the document's six layers would have given "Layer 7".
  EXPECT_EQ(part.layers[1]->name, "Layer 2") << "counted among the part's layers";
  EXPECT_EQ(snapshot(editor.doc()).layers, before.layers) << "the document's own layers are untouched";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(editor.doc().clips[1]->layers.size(), 1u);

  // Placing Beta inside Alpha again is no cycle.
  r = applyOp(editor, J(R"({"op":"addLayer","kind":"clip","clipId":"clip-B","intoClipId":"clip-A"})"));
  ASSERT_TRUE(r.ok) << r.error;
  // The new layer is the last in the part's list because it goes on top. clip-A has a single
  // frame, so its first and last frame are the same and both ends of the range name it.
  const Placement& p = *editor.doc().clips[0]->layers.back()->placement;
  EXPECT_EQ(p.fromFrameId, "PF-clip-A") << "the host part's frames";
  EXPECT_EQ(p.toFrameId, "PF-clip-A");
}

// ---- duplicateLayer ------------------------------------------------------------------------------

TEST_F(LayerOps, DuplicateKeepsLinksInsideTheCopyAndSharesNothingWithTheSource) {
  OpResult r = run(R"({"op":"duplicateLayer","layerId":"A"})");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string copy = newLayerId(r);
  // The copy goes directly above its source rather than at the top of the stack, which keeps it
  // below G.
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", copy, "G", "B", "C", "D"}));
  EXPECT_EQ(layer(copy)->name, "name-A copy");
  CelP c1 = getCel(doc(), copy, "F1");
  CelP c3 = getCel(doc(), copy, "F3");
  ASSERT_TRUE(c1 && c3);
  EXPECT_EQ(c1->imageId, c3->imageId);
  // The pixels field is a pointer, so this compares identity: two cels are linked when they hold
  // the same buffer. Equal content in two buffers would fail here, and the contents are compared
  // separately through a dereference.
  EXPECT_EQ(c1->pixels, c3->pixels) << "linked to each other";
  EXPECT_NE(c1->imageId, "image-a");
  EXPECT_NE(c1->pixels, getCel(doc(), "A", "F1")->pixels) << "not linked to the source";
  EXPECT_EQ(*c1->pixels, (Pixels{1, 1, 0, 0}));
}

TEST_F(LayerOps, DuplicateOfAGroupCopiesItsSubtreeAboveTheSource) {
  // Written directly on the layer before the op, so the copy has a non-default field to carry
  // over.
  layer("B")->outline = LayerOutline{2, 1, "square", "outside"};
  OpResult r = run(R"({"op":"duplicateLayer","layerId":"G","name":"twin"})");
  ASSERT_TRUE(r.ok) << r.error;
  const std::vector<std::string> list = ids(doc());
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list[7], "D");
  // The list is A, G, B, C, the copied group, its B, its C, D. The given name applies to the
  // copied group alone, while its descendants keep their own names and get new ids, with parentId
  // pointing at the new group.
  LayerP group = layer(list[4]);
  LayerP b = layer(list[5]);
  LayerP c = layer(list[6]);
  EXPECT_EQ(group->id, newLayerId(r));
  EXPECT_EQ(group->name, "twin");
  EXPECT_EQ(group->parentId, std::nullopt);
  EXPECT_EQ(b->name, "name-B");
  EXPECT_EQ(b->parentId, group->id);
  EXPECT_EQ(c->parentId, group->id);
  EXPECT_EQ(b->outline, layer("B")->outline);
  EXPECT_EQ(*getCel(doc(), c->id, "F2")->pixels, (Pixels{0, 0, 3, 3}));
  // The link between F1 and F2 on C must be rebuilt inside the copy. F3 stays without a cel, as on
  // the source.
  EXPECT_EQ(getCel(doc(), c->id, "F1")->pixels, getCel(doc(), c->id, "F2")->pixels);
  EXPECT_EQ(getCel(doc(), c->id, "F3"), nullptr);
  EXPECT_EQ(spanIds(doc()), (std::vector<std::string>{"tween-c"})) << "spans are not copied";
}

// ---- deleteLayer ----------------------------------------------------------------------------------

TEST_F(LayerOps, DeleteRemovesTheLayersSpansAndUndoPutsThemBack) {
  addSpan(doc(), "tween-c2", "C");
  addSpan(doc(), "tween-a", "A");
  // Puts A's span between the two spans of C. Deleting C removes the entries on both sides, so an
  // undo that simply appended them would give a, c, c2 and fail the snapshot; they must return to
  // their former positions.
  std::swap(doc().tweens[1], doc().tweens[2]);  // c, a, c2
  const Snapshot before = snapshot(doc());
  ASSERT_TRUE(run(R"({"op":"deleteLayer","layerId":"C"})").ok);
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", "G", "B", "D"}));
  EXPECT_EQ(spanIds(doc()), (std::vector<std::string>{"tween-a"}));
  EXPECT_EQ(getCel(doc(), "C", "F1"), nullptr);
  ASSERT_EQ(editor.undoStack().size(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), before);
}

TEST_F(LayerOps, DeleteOfAGroupTakesItsSubtreeAndItsCels) {
  const Snapshot before = snapshot(doc());
  ASSERT_TRUE(run(R"({"op":"deleteLayer","layerId":"G"})").ok);
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", "D"}));
  // Deleting G must also remove the cels of B and C, leaving three of A's and one of D's out of
  // seven. The span on C goes with its layer, although only G was named in the op.
  EXPECT_EQ(celSummary(doc()), (std::vector<std::string>{"A:F1=image-a:1100", "A:F2=image-a:1100",
                                                         "A:F3=image-a:1100", "D:F2=image-d:4000"}));
  EXPECT_TRUE(doc().tweens.empty());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), before);
}

TEST(LayerOpsDelete, TheLastLayerCannotGo) {
  Document doc = layerDocument();
  doc.layers.erase(doc.layers.begin());  // A
  doc.layers.pop_back();                 // D
  Editor editor{std::move(doc)};
  // G holds all the remaining layers, B and C, so deleting it would leave the list empty. The
  // check has to count the whole subtree being removed, not the single layer named in the op.
  EXPECT_EQ(applyOp(editor, J(R"({"op":"deleteLayer","layerId":"G"})")).error,
            "cannot delete the last image layer");
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"deleteLayer","layerId":"B"})")).ok);
  EXPECT_EQ(applyOp(editor, J(R"({"op":"deleteLayer","layerId":"G"})")).error,
            "cannot delete the last image layer");
  // A lone empty group counts as a layer too.
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"moveLayer","layerId":"C","parentId":null})")).ok);
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"deleteLayer","layerId":"C"})")).ok);
  EXPECT_EQ(ids(editor.doc()), (std::vector<std::string>{"G"}));
}

// ---- moveLayer ------------------------------------------------------------------------------------

TEST_F(LayerOps, MoveLayerPlacesAmongTheTargetsChildren) {
  // The index counts positions among the target's children, not in the flat list, and the moved
  // layer takes its subtree along: G at 0 gives G, B, C, A, D. Leaving out parentId keeps the
  // current parent, whereas an explicit null moves the layer to the top level.
  struct Case {
    const char* op;
    std::vector<std::string> order;
    std::optional<std::string> parent;  // of the moved layer
  };
  // The odd values of "to" are tolerated rather than refused: text counts as 0, -3 is raised to 0,
  // 1.9 is cut to 1, and 99 or 1e300 means the end. The huge value also checks that limiting
  // happens without an integer overflow.
  const Case cases[] = {
      {R"({"op":"moveLayer","layerId":"A","to":99})", {"G", "B", "C", "D", "A"}, std::nullopt},
      {R"({"op":"moveLayer","layerId":"D","to":0})", {"D", "A", "G", "B", "C"}, std::nullopt},
      {R"({"op":"moveLayer","layerId":"D","to":"top"})", {"D", "A", "G", "B", "C"}, std::nullopt},
      {R"({"op":"moveLayer","layerId":"D","to":-3})", {"D", "A", "G", "B", "C"}, std::nullopt},
      {R"({"op":"moveLayer","layerId":"D","to":1.9})", {"A", "D", "G", "B", "C"}, std::nullopt},
      {R"({"op":"moveLayer","layerId":"G","to":0})", {"G", "B", "C", "A", "D"}, std::nullopt},
      {R"({"op":"moveLayer","layerId":"B","to":99})", {"A", "G", "C", "B", "D"}, "G"},
      {R"({"op":"moveLayer","layerId":"B","parentId":null,"to":99})", {"A", "G", "C", "D", "B"},
       std::nullopt},
      {R"({"op":"moveLayer","layerId":"A","parentId":"G","to":1})", {"G", "B", "A", "C", "D"}, "G"},
      {R"({"op":"moveLayer","layerId":"D","parentId":"G","to":1e300})", {"A", "G", "B", "C", "D"}, "G"},
  };
  for (const Case& c : cases) {
    Editor fresh{layerDocument()};
    OpResult r = applyOp(fresh, J(c.op));
    ASSERT_TRUE(r.ok) << c.op << ": " << r.error;
    EXPECT_EQ(ids(fresh.doc()), c.order) << c.op;
    // Reads the moved id back from the op text so that the expected parent is checked on the right
    // layer without a further column in the table.
    const std::string moved = J(c.op)["layerId"].get<std::string>();
    EXPECT_EQ(findLayer(fresh.doc(), moved)->parentId, c.parent) << c.op;
    EXPECT_EQ(fresh.undoStack().size(), 1u) << c.op;
  }
}

TEST_F(LayerOps, MovingAGroupIntoItsOwnDescendantIsRefused) {
  ASSERT_TRUE(run(R"({"op":"addLayer","kind":"group","parentId":"G","name":"inner"})").ok);
  // The new group follows G's last descendant, so it is at index 4. Moving G into it would cut the
  // subtree off in a loop of parents, so the check has to follow the whole parent chain and not
  // only compare the two ids.
  const std::string inner = ids(doc())[4];
  EXPECT_EQ(run(R"({"op":"moveLayer","layerId":"G","parentId":")" + inner + "\"}").error,
            "cannot move a layer into itself");
}

// ---- layer ops: one step with the frames' own layer orders kept in canonical form ---------

TEST_F(LayerOps, RecordedStepsKeepFrameLayerOrdersCanonical) {
  // Gives F2 its own order in which D is at the bottom. With D deleted, A, G, B, C remains, which
  // equals the document's order, so the canonical form is no order at all. Undo has to restore the
  // frame's order along with the layer.
  doc().frames[1]->layerOrder = std::vector<std::string>{"D", "A", "G", "B", "C"};
  ASSERT_TRUE(run(R"({"op":"deleteLayer","layerId":"D"})").ok);
  EXPECT_EQ(doc().frames[1]->layerOrder, std::nullopt) << "what is left is the base order";
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(doc().frames[1]->layerOrder, (std::vector<std::string>{"D", "A", "G", "B", "C"}));
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", "G", "B", "C", "D"}));
}

// ---- flags and values set in place -------------------------------------------------------------

TEST_F(LayerOps, DirectOpsChangeInPlaceWithoutAStep) {
  ASSERT_TRUE(run(R"({"op":"setLayerVisible","layerId":"B","visible":false})").ok);
  ASSERT_TRUE(run(R"({"op":"setLayerLocked","layerId":"B","locked":true})").ok);
  ASSERT_TRUE(run(R"({"op":"setLayerAlphaLocked","layerId":"B","alphaLocked":true})").ok);
  ASSERT_TRUE(run(R"({"op":"renameLayer","layerId":"B","name":"Bee"})").ok);
  ASSERT_TRUE(run(R"({"op":"setLayerLabel","layerId":"B","label":"#30A46C"})").ok);
  ASSERT_TRUE(run(R"({"op":"setLayerCollapsed","groupId":"G","collapsed":true})").ok);
  // The reference is taken after the six ops, and the later checks look the layer up again instead
  // of reusing it.
  const Layer& b = *layer("B");
  EXPECT_FALSE(b.visible);
  EXPECT_TRUE(b.locked);
  EXPECT_TRUE(b.alphaLocked);
  EXPECT_EQ(b.name, "Bee");
  EXPECT_EQ(b.label, "#30A46C");
  EXPECT_TRUE(layer("G")->collapsed);
  EXPECT_TRUE(editor.undoStack().empty());
  // One increment for each of the six ops above. The revision moves even though nothing can be
  // undone, so it signals changes that the undo stack does not show.
  EXPECT_EQ(editor.revision(), 6);

  ASSERT_TRUE(run(R"({"op":"setLayerLabel","layerId":"B","label":null})").ok);
  EXPECT_EQ(layer("B")->label, std::nullopt);
  // Sets a label again so that the op without the field has something to remove; otherwise the
  // last check would pass even if that op did nothing.
  ASSERT_TRUE(run(R"({"op":"setLayerLabel","layerId":"B","label":"#8B8D98"})").ok);
  ASSERT_TRUE(run(R"({"op":"setLayerLabel","layerId":"B"})").ok);
  EXPECT_EQ(layer("B")->label, std::nullopt) << "absent removes it too";
}

TEST_F(LayerOps, AFailedTransactionTakesDirectChangesBack) {
  const Snapshot before = snapshot(doc());
  // The first two ops make no undo step of their own, so undoing recorded steps would not be
  // enough to bring back visibility and name. The third op is recorded, and its step must be gone
  // as well. The failure index is zero-based: 3 is the deleteLayer.
  TransactionResult t = applyOps(editor, J(R"([{"op":"setLayerVisible","layerId":"A","visible":false},
      {"op":"renameLayer","layerId":"B","name":"gone"},{"op":"groupLayers","layerIds":["A","D"]},
      {"op":"deleteLayer","layerId":"nope"}])"));
  EXPECT_FALSE(t.ok);
  EXPECT_EQ(t.failedIndex, 3);
  EXPECT_EQ(t.error, "unknown layer: nope");
  EXPECT_EQ(snapshot(doc()), before);
  EXPECT_TRUE(editor.undoStack().empty());
}

TEST_F(LayerOps, OpacityIsClampedToTheShownRange) {
  // The stored value lies in 0.1..1, so 0 becomes 0.1 and 1.5 becomes 1, while 0.35 passes through
  // unchanged. Out-of-range numbers are adjusted rather than refused, unlike values that are not
  // numbers. The inputs are text because they are pasted into the JSON.
  const std::pair<const char*, double> cases[] = {{"0", 0.1}, {"1.5", 1}, {"0.35", 0.35}, {"-1e300", 0.1}};
  for (const auto& [value, stored] : cases) {
    ASSERT_TRUE(run(std::string(R"({"op":"setLayerOpacity","layerId":"A","opacity":)") + value + "}").ok);
    EXPECT_DOUBLE_EQ(layer("A")->opacity, stored) << value;
  }
  EXPECT_TRUE(editor.undoStack().empty());
}

// ---- clipping and outline -------------------------------------------------------------------------

TEST_F(LayerOps, ClippingNeedsAnUnclippedSiblingBelowAndRecordsOnlyChanges) {
  EXPECT_EQ(run(R"({"op":"setLayerClipped","layerId":"B","clipped":true})").error,
            "no layer below to clip to: name-B") << "the layer below is outside its group";
  // C can clip because B lies below it in the same group.
  ASSERT_TRUE(run(R"({"op":"setLayerClipped","layerId":"C","clipped":true})").ok);
  ASSERT_TRUE(run(R"({"op":"setLayerClipped","layerId":"C","clipped":true})").ok);
  EXPECT_TRUE(layer("C")->clipped);
  EXPECT_EQ(editor.undoStack().size(), 1u) << "setting it twice is one step";
  // Switching clipping off does not need a layer below: B was refused for true at the start, yet
  // false succeeds here and, being no change, leaves the stack at one step.
  ASSERT_TRUE(run(R"({"op":"setLayerClipped","layerId":"B","clipped":false})").ok);
  EXPECT_EQ(editor.undoStack().size(), 1u) << "already unclipped";
  ASSERT_TRUE(run(R"({"op":"setLayerClipped","layerId":"C","clipped":false})").ok);
  EXPECT_FALSE(layer("C")->clipped);
  // Takes back only the last step, the unclipping, so C is clipped again. It would not be if the
  // earlier no-change calls had added steps.
  ASSERT_TRUE(editor.undo());
  EXPECT_TRUE(layer("C")->clipped);
}

TEST_F(LayerOps, OutlineLaysFieldsOverTheCurrentOrTheDefault) {
  // A has no outline yet, so the missing fields come from the default: width 1, square, outside.
  ASSERT_TRUE(run(R"({"op":"setLayerOutline","layerId":"A","outline":{"color":3}})").ok);
  EXPECT_EQ(layer("A")->outline, (LayerOutline{3, 1, "square", "outside"}));
  ASSERT_TRUE(
      run(R"({"op":"setLayerOutline","layerId":"A","outline":{"width":8,"place":"both","extra":1}})").ok);
  // The second op starts from the current outline, so colour 3 survives while width and place
  // change. The unknown key "extra" is ignored rather than refused.
  EXPECT_EQ(layer("A")->outline, (LayerOutline{3, 8, "square", "both"}));
  ASSERT_TRUE(run(R"({"op":"setLayerOutline","layerId":"A","outline":{"shape":"vertical"}})").ok);
  EXPECT_EQ(layer("A")->outline, (LayerOutline{3, 8, "vertical", "both"}));
  ASSERT_TRUE(run(R"({"op":"setLayerOutline","layerId":"A","outline":null})").ok);
  EXPECT_EQ(layer("A")->outline, std::nullopt);
  ASSERT_TRUE(run(R"({"op":"setLayerOutline","layerId":"A","outline":null})").ok);
  EXPECT_EQ(editor.undoStack().size(), 5u) << "recorded even when nothing changes";
  // Five steps exist: colour, width with place, shape, and two clears. The first undo takes back
  // the clear that changed nothing and the second the real one, so two are needed before the
  // outline returns.
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(layer("A")->outline, (LayerOutline{3, 8, "vertical", "both"}));
}

// ---- groupLayers and ungroupLayers ----------------------------------------------------------------

TEST_F(LayerOps, GroupTakesThePlaceOfTheLowestSelectedLayer) {
  // The ids are given top layer first to show that selection order does not matter: inside the
  // group A stays below D. The group takes A's slot at the bottom, which moves D down past G and
  // its children.
  OpResult r = run(R"({"op":"groupLayers","layerIds":["D","A"]})");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string group = newLayerId(r);
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{group, "A", "D", "G", "B", "C"}));
  EXPECT_EQ(layer(group)->name, "Group");
  EXPECT_EQ(layer(group)->kind, LayerKind::Group);
  EXPECT_EQ(layer("A")->parentId, group);
  EXPECT_EQ(layer("D")->parentId, group);
  EXPECT_EQ(layer("B")->parentId, "G");

  r = run(R"({"op":"groupLayers","layerIds":["C"],"name":"solo"})");
  ASSERT_TRUE(r.ok) << r.error;
  // A group made from C alone is created inside G, at C's position, because it takes the parent
  // that the selected layers share.
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{group, "A", "D", "G", "B", newLayerId(r), "C"}));
  EXPECT_EQ(layer(newLayerId(r))->parentId, "G");
  EXPECT_EQ(layer("C")->parentId, newLayerId(r));

  r = run(R"({"op":"groupLayers","layerIds":[")" + group + R"(","G"]})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ids(doc()).front(), newLayerId(r));
  EXPECT_EQ(ids(doc()).size(), 8u) << "each group keeps its subtree";
  // The list is the outer group, the first group, A, D, G, B, solo, C. Index 6 is solo, so C keeps
  // its direct parent and only the two selected groups were given a new one.
  EXPECT_EQ(layer("C")->parentId, ids(doc())[6]);
}

TEST_F(LayerOps, UngroupPutsTheChildrenInTheGroupsPlace) {
  // Marks the group and one child with different fields, so that the checks after ungrouping can
  // tell a child's own value from one inherited from G.
  layer("G")->visible = false;
  layer("G")->label = "#E5484D";
  layer("C")->locked = true;
  ASSERT_TRUE(run(R"({"op":"addLayer","kind":"group","parentId":"G","name":"inner"})").ok);
  const std::string inner = ids(doc())[4];
  // Without "to", B lands at the end of inner, which gives G both a plain child and a child with a
  // subtree. Ungrouping G must then lift C and inner but leave B under inner.
  ASSERT_TRUE(run(R"({"op":"moveLayer","layerId":"B","parentId":")" + inner + "\"}").ok);
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", "G", "C", inner, "B", "D"}));

  ASSERT_TRUE(run(R"({"op":"ungroupLayers","groupId":"G"})").ok);
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", "C", inner, "B", "D"}));
  EXPECT_EQ(layer("C")->parentId, std::nullopt);
  EXPECT_EQ(layer(inner)->parentId, std::nullopt);
  EXPECT_EQ(layer("B")->parentId, inner) << "grandchildren stay where they are";
  EXPECT_TRUE(layer("C")->locked);
  EXPECT_TRUE(layer("C")->visible) << "the group's own fields are dropped";

  ASSERT_TRUE(run(R"({"op":"ungroupLayers","groupId":")" + inner + "\"}").ok);
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", "C", "B", "D"}));
  // Two undos reverse the two ungroup steps, inner first and then G. The label was written
  // directly and has no step, but it returns because the restored group carries the fields it had
  // when it was removed.
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(layer("G")->label, "#E5484D");
  EXPECT_EQ(layer("C")->parentId, "G");
}

// ---- mergeLayers -----------------------------------------------------------------------------------

TEST_F(LayerOps, MergeCompositesEachFrameAndKeepsLinkedCelsLinked) {
  // Sets fields on the topmost selected layer to see which ones the result takes: name and label
  // are inherited, the lock is not, and the outline is drawn into the pixels instead of being kept
  // as a field. Keeping it would draw it twice.
  layer("D")->label = "#3E63DD";
  layer("D")->locked = true;
  layer("D")->outline = LayerOutline{5, 1, "horizontal", "outside"};
  // Extends D's image over the three frames, so that F1, F2 and F3 have the same inputs on both
  // layers. That is the condition for the merged cels to be linked too.
  setImage(doc(), "D", {"F1", "F2", "F3"}, {4, 0, 0, 0}, "image-d");
  const Snapshot before = snapshot(doc());
  OpResult r = run(R"({"op":"mergeLayers","layerIds":["D","A"]})");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string merged = newLayerId(r);
  // The result takes the position of the topmost selected layer, D, above G's subtree, even though
  // A was at the bottom.
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"G", "B", "C", merged}));
  const Layer& m = *layer(merged);
  EXPECT_EQ(m.name, "name-D");
  EXPECT_EQ(m.label, "#3E63DD");
  EXPECT_FALSE(m.locked);
  EXPECT_EQ(m.outline, std::nullopt);
  EXPECT_EQ(m.parentId, std::nullopt);
  CelP f1 = getCel(doc(), merged, "F1");
  ASSERT_TRUE(f1);
  // D's outline ring, drawn under D but over A, covers A's pixel to D's right.
  EXPECT_EQ(*f1->pixels, (Pixels{4, 5, 0, 0}));
  for (auto f : {"F2", "F3"}) {
    CelP cel = getCel(doc(), merged, f);
    ASSERT_TRUE(cel) << f;
    EXPECT_EQ(cel->imageId, f1->imageId) << f;
    EXPECT_EQ(cel->pixels, f1->pixels) << f;
  }
  EXPECT_EQ(getCel(doc(), "A", "F1"), nullptr);
  EXPECT_EQ(getCel(doc(), "D", "F2"), nullptr);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), before);
}

TEST_F(LayerOps, MergingOneGroupFlattensItsSubtreeInItsPlace) {
  layer("G")->name = "grp";
  const Snapshot before = snapshot(doc());
  OpResult r = run(R"({"op":"mergeLayers","layerIds":["G"],"name":"flat"})");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string merged = newLayerId(r);
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", merged, "D"}));
  EXPECT_EQ(layer(merged)->name, "flat");
  EXPECT_EQ(layer(merged)->kind, LayerKind::Image);
  // At F1, C's [0,0,3,3] lies over B's [0,2,2,0]: position 2 has both and takes C's 3, and
  // position 1 keeps B's 2. At F2 only C has a cel, so the frames differ and must not be linked.
  EXPECT_EQ(*getCel(doc(), merged, "F1")->pixels, (Pixels{0, 2, 3, 3}));
  EXPECT_EQ(*getCel(doc(), merged, "F2")->pixels, (Pixels{0, 0, 3, 3}));
  EXPECT_NE(getCel(doc(), merged, "F1")->imageId, getCel(doc(), merged, "F2")->imageId);
  EXPECT_EQ(getCel(doc(), merged, "F3"), nullptr) << "no cel of the set there";
  EXPECT_TRUE(doc().tweens.empty()) << "the span on C goes";
  EXPECT_EQ(editor.undoStack().back().name, "mergeLayers");
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(snapshot(doc()), before);
  ASSERT_TRUE(editor.redo());
  // Redo brings back a layer with the same id as the first run, so ids returned by an op stay
  // valid across undo and redo.
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", merged, "D"}));
}

TEST_F(LayerOps, MergeRespectsVisibilityAndClippingAndDropsEmptyFrames) {
  layer("B")->visible = false;
  layer("C")->clipped = true;  // clips to B, which is hidden: C shows nothing
  OpResult r = run(R"({"op":"mergeLayers","layerIds":["G"]})");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string merged = newLayerId(r);
  EXPECT_EQ(layer(merged)->name, "name-G");
  // F1 and F2 have source cels, but their composite is empty, so no cel is stored for them, just
  // as for F3, which had none. The merged layer itself is still made and takes its name from G.
  for (auto f : {"F1", "F2", "F3"}) EXPECT_EQ(getCel(doc(), merged, f), nullptr) << f;
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", merged, "D"}));
}

TEST_F(LayerOps, MergeDoesNotLinkFramesWhoseOwnLayerOrderDiffers) {
  setImage(doc(), "A", {"F1", "F2"}, {1, 1, 0, 0}, "image-a");
  setImage(doc(), "D", {"F1", "F2"}, {4, 4, 0, 0}, "image-d");
  // Puts A above D at F2 only. F1 and F2 use the same two images, so linking on the images alone
  // would give both frames the same pixels; the stacking order has to be part of the comparison.
  doc().frames[1]->layerOrder = std::vector<std::string>{"D", "G", "B", "C", "A"};
  OpResult r = run(R"({"op":"mergeLayers","layerIds":["A","D"]})");
  ASSERT_TRUE(r.ok) << r.error;
  const std::string merged = newLayerId(r);
  EXPECT_EQ(*getCel(doc(), merged, "F1")->pixels, (Pixels{4, 4, 0, 0}));
  EXPECT_EQ(*getCel(doc(), merged, "F2")->pixels, (Pixels{1, 1, 0, 0})) << "A is on top at F2";
  // D has no cel at F3, so A shows alone there. The pixels equal those of F2 although they come
  // from a different set of inputs.
  EXPECT_EQ(*getCel(doc(), merged, "F3")->pixels, (Pixels{1, 1, 0, 0}));
}

TEST(LayerOpsParts, MergeIncludesWhatAPlacedPartShows) {
  Document doc = partDocument();
  // Gives the part something to show: its 2x1 image [0,5], placed at offset 0,0, covers canvas
  // positions 0 and 1. The 0 lets whatever is below show through.
  test::putCel(*doc.clips[0], "PL-clip-A", "PF-clip-A", {0, 5})->imageId = "image-p";
  Editor editor{std::move(doc)};
  OpResult r = applyOp(editor, J(R"({"op":"mergeLayers","layerIds":["D","P"]})"));
  ASSERT_TRUE(r.ok) << r.error;
  const std::string merged = r.ids.at("layerId").get<std::string>();
  // D has a cel only at F2. There its 4 shows at position 0 beside the part's 5, giving [4,5,0,0],
  // while F1 and F3 show the part alone.
  for (auto [f, pixels] : {std::pair{"F1", Pixels{0, 5, 0, 0}}, std::pair{"F2", Pixels{4, 5, 0, 0}},
                           std::pair{"F3", Pixels{0, 5, 0, 0}}}) {
    CelP cel = getCel(editor.doc(), merged, f);
    ASSERT_TRUE(cel) << f;
    EXPECT_EQ(*cel->pixels, pixels) << f;
  }
  // F1 and F3 have equal contents, so this pointer comparison is what shows that they hold
  // separate buffers.
  EXPECT_NE(getCel(editor.doc(), merged, "F1")->pixels, getCel(editor.doc(), merged, "F3")->pixels)
      << "with a placement nothing is linked";
  // Merging removes P, the only layer placing clip-A, and clip-A in turn held the only placement
  // of clip-B, so both become unused. The single undo must therefore bring back the two parts as
  // well as the layers.
  EXPECT_TRUE(editor.doc().clips.empty()) << "parts nothing places go in the same step";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(editor.doc().clips.size(), 2u);
  EXPECT_TRUE(findLayer(editor.doc(), "P"));
}

TEST(LayerOpsParts, ScopedOpsChangeThePartsOwnLayers) {
  Editor editor{partDocument()};
  const Snapshot before = snapshot(editor.doc());
  // clipId selects whose layer list the op works on. The rename is a direct change in a part just
  // as in the document, so it makes no undo step.
  ASSERT_TRUE(applyOp(editor, J(R"({"op":"renameLayer","clipId":"clip-A","layerId":"PL-clip-A","name":"x"})")).ok);
  EXPECT_EQ(editor.doc().clips[0]->layers[0]->name, "x");
  EXPECT_TRUE(editor.undoStack().empty());
  EXPECT_EQ(applyOp(editor, J(R"({"op":"renameLayer","clipId":"clip-A","layerId":"A","name":"x"})")).error,
            "unknown layer: A") << "only the part's layers are in scope";

  OpResult r = applyOp(editor, J(R"({"op":"groupLayers","clipId":"clip-A","layerIds":["PB","PL-clip-A"]})"));
  ASSERT_TRUE(r.ok) << r.error;
  const Clip& grouped = *editor.doc().clips[0];
  ASSERT_EQ(grouped.layers.size(), 3u);
  // The part's list becomes the new group, PL-clip-A, PB: the group takes the lowest selected
  // layer's place and the children keep their stacking, although PB was named first.
  EXPECT_EQ(grouped.layers[0]->id, r.ids.at("layerId").get<std::string>());
  EXPECT_EQ(grouped.layers[1]->parentId, grouped.layers[0]->id);
  EXPECT_EQ(grouped.layers[2]->id, "PB");
  EXPECT_EQ(snapshot(editor.doc()).layers, before.layers) << "the document's own layers are untouched";
  ASSERT_EQ(editor.undoStack().size(), 1u);
  ASSERT_TRUE(editor.undo());
  ASSERT_EQ(editor.doc().clips[0]->layers.size(), 2u);
  // The rename survives the undo because it happened before the grouping step and was never
  // recorded. Undo returns to the state just before the group, not to the original part.
  EXPECT_EQ(editor.doc().clips[0]->layers[0]->name, "x");
  EXPECT_EQ(editor.doc().clips[0]->layers[0]->parentId, std::nullopt);
}

// The interface calls the typed forms without an op: each makes the same single step,
// with the frames' own layer orders kept canonical, as the op does.
TEST_F(LayerOps, TypedTreeEditsRecordTheirOwnLayerStep) {
  doc().frames[1]->layerOrder = std::vector<std::string>{"D", "A", "G", "B", "C"};
  OpResult r = executeDeleteLayer(editor, "D");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(doc().frames[1]->layerOrder, std::nullopt);
  EXPECT_EQ(editor.undoStack().size(), 1u);

  // The fractional index is cut to 1 here as well, so A goes between B and C. That limiting
  // belongs to the typed call and does not depend on the JSON layer.
  r = executeMoveLayer(editor, MoveLayerParams{"A", std::optional<std::string>{"G"}, 1.7});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"G", "B", "A", "C"}));
  EXPECT_EQ(editor.undoStack().size(), 2u);

  r = executeGroupLayers(editor, GroupLayersParams{{"B", "Nope"}, std::nullopt});
  EXPECT_EQ(r.error, "unknown layer in selection");
  // A refused typed call must not leave an empty step behind, or the two undos below would not
  // reach the starting state.
  EXPECT_EQ(editor.undoStack().size(), 2u);
  ASSERT_TRUE(editor.undo());
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(ids(doc()), (std::vector<std::string>{"A", "G", "B", "C", "D"}));
  // Both the layer list and F2's own order are back, so each undo restored the frame order
  // together with the tree edit it belongs to.
  EXPECT_EQ(doc().frames[1]->layerOrder, (std::vector<std::string>{"D", "A", "G", "B", "C"}));
}

}  // namespace

}  // namespace layer_ops_test
