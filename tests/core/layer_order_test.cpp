/*
 * Tests the stacking order of layers per frame. A frame may carry a list of layer ids, which
 * governs it and the frames after it until another frame carries its own. A list only permutes
 * siblings, and a group moves with its subtree. Functions that reorder return an empty optional
 * when there is nothing to change. The tests cover finding the order in force, applying and
 * normalizing it, previewing it, and building new orders from moves.
 */
#include "editor/core/model/layer_order.h"

#include <gtest/gtest.h>

using namespace dad;

namespace {

using Ids = std::vector<std::string>;

LayerP layer(const std::string& id, std::optional<std::string> parent = {},
             LayerKind kind = LayerKind::Image) {
  auto l = std::make_shared<Layer>();
  l->id = id;
  l->name = id;
  l->kind = kind;
  l->parentId = std::move(parent);
  return l;
}

LayerP group(const std::string& id, std::optional<std::string> parent = {}) {
  return layer(id, std::move(parent), LayerKind::Group);
}

Ids layerIds(const std::vector<LayerP>& layers) {
  Ids out;
  for (const auto& l : layers) out.push_back(l->id);
  return out;
}

std::optional<Ids> appliedIds(const std::vector<LayerP>& layers, const Ids& order) {
  auto result = applyLayerOrder(layers, order);
  if (!result) return std::nullopt;
  return layerIds(*result);
}

// Four top-level layers a..d over four frames f1..f4.
struct FourFrames : ::testing::Test {
  Document doc;
  FourFrames() {
    for (auto id : {"a", "b", "c", "d"}) doc.layers.push_back(layer(id));
    for (auto id : {"f1", "f2", "f3", "f4"}) {
      auto f = std::make_shared<Frame>();
      f->id = id;
      doc.frames.push_back(f);
    }
  }
  // Counts from zero, so frame(1) is f2. Writing through the reference changes the record held by
  // doc; gtest builds a new fixture for each test, so such changes do not carry over.
  Frame& frame(int i) { return *doc.frames[static_cast<std::size_t>(i)]; }
};

}  // namespace

TEST_F(FourFrames, AListGovernsItsFrameAndTheFramesAfterIt) {
  EXPECT_FALSE(hasFrameLayerOrders(doc));
  frame(1).layerOrder = Ids{"b", "a"};
  EXPECT_TRUE(hasFrameLayerOrders(doc));
  EXPECT_EQ(layerIds(layersForFrame(doc, "f1")), (Ids{"a", "b", "c", "d"}));
  for (auto f : {"f2", "f3", "f4"}) {
    EXPECT_EQ(layerIds(layersForFrame(doc, f)), (Ids{"b", "a", "c", "d"})) << f;
    EXPECT_EQ(layerOrderSourceFrame(doc, f), doc.frames[1]) << f;
  }
  EXPECT_EQ(layerOrderSourceFrame(doc, "f1"), nullptr);
  EXPECT_EQ(layerOrderSourceFrame(doc, "nope"), nullptr);
  EXPECT_EQ(effectiveLayerOrder(doc, "f3"), (Ids{"b", "a"}));
  EXPECT_EQ(effectiveLayerOrder(doc, "f1"), std::nullopt);

  // An empty list is still a source: frame 4 goes back to the base order.
  frame(3).layerOrder = Ids{};
  EXPECT_EQ(layerOrderSourceFrame(doc, "f4"), doc.frames[3]);
  EXPECT_EQ(layerIds(layersForFrame(doc, "f4")), (Ids{"a", "b", "c", "d"}));
  EXPECT_EQ(layerIds(layersForFrame(doc, "f3")), (Ids{"b", "a", "c", "d"}));
  // An empty list normalizes to nothing, but the two are not interchangeable on a frame: without
  // its list, f4 would follow f2 again.
  EXPECT_EQ(normalizeLayerOrder(doc.layers, frame(3).layerOrder), std::nullopt);
}

TEST_F(FourFrames, PartialOrderSwapsNamedLayersWhereTheyStand) {
  // a and c occupy positions 0 and 2. The listed ids fill those same positions in list order, so c
  // goes to 0 and a to 2, while b and d stay.
  EXPECT_EQ(appliedIds(doc.layers, {"c", "a"}), (Ids{"c", "b", "a", "d"}));
  EXPECT_EQ(normalizeLayerOrder(doc.layers, Ids{"c", "a"}), (Ids{"c", "b", "a", "d"}))
      << "the canonical form names every layer";
  EXPECT_EQ(appliedIds(doc.layers, {"d", "b", "a"}), (Ids{"d", "b", "c", "a"}));
}

TEST_F(FourFrames, UnchangedResultsAreSignalledAsNothing) {
  const std::vector<std::pair<const char*, Ids>> noChange = {
      {"empty", {}},
      {"names no layer", {"x", "y"}},
      {"base order", {"a", "b", "c", "d"}},
      {"partial, already in order", {"b", "d"}},
  };
  for (const auto& [what, order] : noChange) {
    EXPECT_EQ(applyLayerOrder(doc.layers, order), std::nullopt) << what;
    EXPECT_EQ(normalizeLayerOrder(doc.layers, order), std::nullopt) << what;
  }
  EXPECT_EQ(applyLayerOrder(doc.layers, std::optional<LayerOrder>{}), std::nullopt);
  EXPECT_EQ(normalizeLayerOrder(doc.layers, std::nullopt), std::nullopt);
}

TEST_F(FourFrames, RepeatedIdTakesItsFirstPosition) {
  // b ranks 0 and a ranks 1. If the last mention counted, b would rank 2 and the list would leave
  // a before b.
  EXPECT_EQ(appliedIds(doc.layers, {"b", "a", "b"}), (Ids{"b", "a", "c", "d"}));
}

TEST(LayerOrderTest, OrderOnlyRearrangesSiblingsAndGroupsMoveWhole) {
  std::vector<LayerP> layers = {layer("a"),      group("g"),       layer("c1", "g"),
                                group("h", "g"), layer("h1", "h"), layer("c2", "g"),
                                layer("b")};
  // c2 is asked to sit at the very bottom among top-level layers; it can only move
  // among g's children, and g carries its whole subtree.
  auto result = appliedIds(layers, {"c2", "b", "a", "h", "c1", "g"});
  // At top level a, g, b stand at 2, 5, 1 in the list, hence b, a, g. Under g, the children c1, h,
  // c2 stand at 4, 3, 0, hence c2, h, c1, with h1 following h.
  EXPECT_EQ(result, (Ids{"b", "a", "g", "c2", "h", "h1", "c1"}));
  for (const auto& l : layers) {
    if (l->id == "c2") {
      EXPECT_EQ(l->parentId, "g") << "parentage never changes";
    }
  }
}

TEST(LayerOrderTest, DamagedTreesKeepUnreachableLayersAtTheEnd) {
  std::vector<LayerP> layers = {
      layer("x"),          layer("orphan", "missing"), layer("y"), group("p", "q"), group("q", "p"),
      layer("under", "y"), layer("selfish", "selfish")};
  auto result = appliedIds(layers, {"y", "x"});
  // The walk starts at layers without a parent and descends into groups only. p and q name each
  // other, selfish names itself and y is an image, so the walk reaches none of these children;
  // appending the leftovers keeps them from being lost.
  EXPECT_EQ(result, (Ids{"y", "x", "orphan", "p", "q", "under", "selfish"}))
      << "children of a non-group, of a missing parent or in a parent cycle follow in input order";

  // Reordering only layers the walk cannot reach rebuilds the list, yet the ids come
  // out as they were: nothing to store.
  std::vector<LayerP> orphans = {layer("a"), layer("o1", "missing"), layer("o2", "missing")};
  EXPECT_EQ(appliedIds(orphans, {"o2", "o1"}), (Ids{"a", "o1", "o2"}));
  EXPECT_EQ(normalizeLayerOrder(orphans, Ids{"o2", "o1"}), std::nullopt);
}

TEST_F(FourFrames, DocumentForFrameIsTheDocumentItselfUnlessTheOrderChangesSomething) {
  EXPECT_EQ(documentForFrame(doc, "f1"), std::nullopt) << "no order in force";
  frame(0).layerOrder = Ids{"a", "b"};
  EXPECT_EQ(documentForFrame(doc, "f1"), std::nullopt) << "an order that changes nothing";
  frame(1).layerOrder = Ids{"d", "c", "b", "a"};
  auto view = documentForFrame(doc, "f3");
  ASSERT_TRUE(view);
  EXPECT_EQ(layerIds(view->layers), (Ids{"d", "c", "b", "a"}));
  EXPECT_EQ(layerIds(doc.layers), (Ids{"a", "b", "c", "d"})) << "the document keeps its base order";
  EXPECT_EQ(view->layers[0], doc.layers[3]) << "the same records, restacked";
  EXPECT_EQ(view->palette, doc.palette);
  EXPECT_EQ(view->frames, doc.frames);
}

TEST_F(FourFrames, OrderPreviewAppliesOnlyWhileItFitsTheTree) {
  // The key records the tree as it was when the preview was made, and the preview applies only
  // while the document still yields the same key.
  FrameOrderPreview preview{"f2", layerStructureKey(doc.layers), {"b", "a"}};
  EXPECT_EQ(applyOrderPreview(doc, std::nullopt), std::nullopt);
  auto view = applyOrderPreview(doc, preview);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->frames[1]->layerOrder, (Ids{"b", "a"}));
  EXPECT_NE(view->frames[1], doc.frames[1]) << "the previewed frame is a copy";
  EXPECT_EQ(frame(1).layerOrder, std::nullopt);
  EXPECT_EQ(view->frames[2], doc.frames[2]);
  EXPECT_EQ(layerIds(layersForFrame(*view, "f3")), (Ids{"b", "a", "c", "d"}));

  FrameOrderPreview gone = preview;
  gone.frameId = "nope";
  EXPECT_EQ(applyOrderPreview(doc, gone), std::nullopt);

  frame(1).layerOrder = Ids{"b", "a"};
  EXPECT_EQ(applyOrderPreview(doc, preview), std::nullopt) << "already stored";
  // Without this reset the checks below would return nothing because the order is already stored,
  // whatever the structure.
  frame(1).layerOrder.reset();

  Document added = doc;
  added.layers.push_back(layer("e"));
  Document removed = doc;
  removed.layers.pop_back();
  Document reparented = doc;
  // The ids are the same as in doc; in the key only b/ turns into b/a, and that is enough to
  // reject the preview.
  reparented.layers = {group("a"), layer("b", "a"), layer("c"), layer("d")};
  for (const Document* changed : {&added, &removed, &reparented})
    EXPECT_EQ(applyOrderPreview(*changed, preview), std::nullopt);
}

TEST(LayerOrderTest, StructureKeyListsIdAndParentSorted) {
  std::vector<LayerP> layers = {layer("b"), group("a"), layer("c", "a")};
  // An entry is the id, a slash and the parent id, which is blank at top level. The kind is not
  // part of it: group a and image b are written alike.
  EXPECT_EQ(layerStructureKey(layers), "a/|b/|c/a");
  std::vector<LayerP> restacked = {group("a"), layer("c", "a"), layer("b")};
  EXPECT_EQ(layerStructureKey(restacked), layerStructureKey(layers)) << "order does not matter";
  EXPECT_EQ(layerStructureKey({}), "");
}

TEST(LayerOrderTest, SameLayerOrder) {
  const std::optional<Ids> none;
  EXPECT_TRUE(sameLayerOrder(none, none));
  // No list and an empty list must differ: on a frame the first inherits an earlier order, the
  // second restores the base order.
  EXPECT_FALSE(sameLayerOrder(none, Ids{}));
  EXPECT_FALSE(sameLayerOrder(Ids{}, none));
  EXPECT_TRUE(sameLayerOrder(Ids{"a", "b"}, Ids{"a", "b"}));
  EXPECT_FALSE(sameLayerOrder(Ids{"a", "b"}, Ids{"b", "a"}));
  EXPECT_FALSE(sameLayerOrder(Ids{"a"}, Ids{"a", "b"}));
}

TEST(LayerOrderTest, MovingOneSibling) {
  std::vector<LayerP> layers = {layer("a"), group("g"), layer("g1", "g"), layer("g2", "g"),
                                layer("b")};
  // The index counts among siblings and is clamped, so 99 means last and -5 means first. The
  // result names the whole tree, which is why g1 and g2 appear behind g although only top-level
  // layers trade places.
  EXPECT_EQ(orderWithSiblingMoved(layers, "a", 99), (Ids{"g", "g1", "g2", "b", "a"}))
      << "past the end puts it on top of its siblings";
  EXPECT_EQ(orderWithSiblingMoved(layers, "b", -5), (Ids{"b", "a", "g", "g1", "g2"}));
  EXPECT_EQ(orderWithSiblingMoved(layers, "g2", 0), (Ids{"a", "g", "g2", "g1", "b"}))
      << "counted among the group's children";
  EXPECT_EQ(orderWithSiblingMoved(layers, "g", 0), (Ids{"g", "g1", "g2", "a", "b"}));
  EXPECT_EQ(orderWithSiblingMoved(layers, "g", 1), std::nullopt) << "its own place";
  EXPECT_EQ(orderWithSiblingMoved(layers, "nope", 0), std::nullopt);
}

TEST(LayerOrderTest, MovingSelectedSiblingsAsOneBlock) {
  std::vector<LayerP> layers = {layer("a"), layer("b"), layer("c"),      layer("d"),
                                layer("e"), group("g"), layer("g1", "g")};
  // Without the anchor d the list is a b c e g; d lands at 0, then b joins it.
  EXPECT_EQ(orderWithSiblingsMoved(layers, {"b", "d"}, "d", 0),
            (Ids{"b", "d", "a", "c", "e", "g", "g1"}));
  EXPECT_EQ(orderWithSiblingsMoved(layers, {"a", "d", "g1"}, "a", 4),
            (Ids{"b", "c", "e", "a", "d", "g", "g1"}))
      << "g1 is not a sibling of the anchor and stays";
  // The anchor e moves although it is not in the selection. Without it the siblings are a b c d g;
  // e lands last, then d joins it, and the block keeps its base order d, e.
  EXPECT_EQ(orderWithSiblingsMoved(layers, {"d"}, "e", 99),
            (Ids{"a", "b", "c", "g", "g1", "d", "e"}));
  EXPECT_EQ(orderWithSiblingsMoved(layers, {"c", "d"}, "d", 3), std::nullopt)
      << "the block is contiguous already";
  EXPECT_EQ(orderWithSiblingsMoved(layers, {"a"}, "nope", 0), std::nullopt);
}

TEST(LayerOrderTest, MovedLayerIds) {
  std::vector<LayerP> base = {layer("a"), layer("b"), layer("c"), layer("d")};
  EXPECT_TRUE(movedLayerIds(base, base).empty());
  auto moved = applyLayerOrder(base, Ids{"c", "a"});
  ASSERT_TRUE(moved);
  // Lists are compared position by position. The new order is c b a d, so positions 0 and 2
  // differ, and the ids reported come from the second list. In the longer list below, e has no
  // counterpart at position 4 and so counts as moved.
  EXPECT_EQ(movedLayerIds(base, *moved), (Ids{"c", "a"}));
  std::vector<LayerP> longer = base;
  longer.push_back(layer("e"));
  EXPECT_EQ(movedLayerIds(base, longer), (Ids{"e"}));
}
