/*
 * Exercises the document model through its free functions: creating and cloning documents, finding
 * cels, walking the layer tree, choosing clip bases, explaining cel locks and counting agent
 * operations. Layers refer to their parents by id and are stored bottom to top in one flat list,
 * so many tests build a small list with the helpers and compare the resulting ids in order. Cels
 * are looked up by a key made from layer and frame, and linked cels share an image id and a pixel
 * buffer. The last test covers the insertion-ordered map that holds the cels.
 */
#include "editor/core/model/document.h"
#include "tests/support/document_builder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

using namespace dad;

namespace {

// Appends the layer, so the order of calls is the stacking order from bottom to top. The returned
// pointer shares the object with the document, which lets a test change flags after the tree is
// built.
LayerP addLayer(Document& doc, const std::string& id, std::optional<std::string> parent = {},
                LayerKind kind = LayerKind::Image) {
  auto l = std::make_shared<Layer>();
  l->id = id;
  l->name = id;
  l->kind = kind;
  l->parentId = std::move(parent);
  doc.layers.push_back(l);
  return l;
}

FrameP addFrame(Document& doc, const std::string& id) {
  auto f = std::make_shared<Frame>();
  f->id = id;
  doc.frames.push_back(f);
  return f;
}

// Text shaped by a pattern where '9' stands for a digit, 'x' for a lower-case hex digit,
// '4' and 'y' for the version and variant nibbles of a random UUID.
bool matchesShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The cast matters because std::isdigit has undefined behaviour for negative values, which a
    // plain char can hold. Upper-case hex digits are refused.
    bool hex = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
    // Characters without a special meaning, such as '-', 'T' and the version digit '4', fall
    // through to the last branch and must match exactly.
    bool ok = shape[i] == 'x'   ? hex
              : shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(c)) != 0
              : shape[i] == 'y' ? (c == '8' || c == '9' || c == 'a' || c == 'b')
                                : c == shape[i];
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> ids(const std::vector<LayerP>& layers) {
  std::vector<std::string> out;
  for (const auto& l : layers) out.push_back(l->id);
  return out;
}

Document bareDocument(int w = 4, int h = 4) { return test::emptyDocument(w, h); }

}  // namespace

TEST(DocumentTest, NewDocumentHasOneLayerFrameAndCel) {
  Document doc = createDocument(32, 16);
  ASSERT_EQ(doc.layers.size(), 1u);
  ASSERT_EQ(doc.frames.size(), 1u);
  ASSERT_EQ(doc.cels.size(), 1u);
  const std::string uuid = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  const auto& layer = *doc.layers[0];
  // Skips the six characters of "layer-" so that just the UUID part is compared with the shape.
  EXPECT_TRUE(matchesShape(layer.id.substr(6), uuid)) << layer.id;
  EXPECT_EQ(layer.id.substr(0, 6), "layer-");
  EXPECT_EQ(doc.frames[0]->id.substr(0, 6), "frame-");
  EXPECT_EQ(layer.name, "Layer 1");
  EXPECT_TRUE(layer.visible);
  EXPECT_EQ(layer.opacity, 1);
  EXPECT_EQ(doc.frames[0]->durationMs, 100);
  EXPECT_EQ(doc.palette->colors, std::vector<Color>{0});
  auto cel = getCel(doc, layer.id, doc.frames[0]->id);
  ASSERT_TRUE(cel);
  EXPECT_EQ(cel->imageId.substr(0, 6), "image-");
  EXPECT_EQ(cel->pixels->size(), 32u * 16u);
  EXPECT_FALSE(doc.symmetry || doc.tile || doc.agent || doc.exports);
  EXPECT_EQ(celKey("a", "b"), "a:b");
}

TEST(DocumentTest, CloneKeepsLinksAndIsIndependent) {
  Document doc = createDocument(2, 2);
  auto f2 = addFrame(doc, "f2");
  const auto& l = doc.layers[0]->id;
  auto first = getCel(doc, l, doc.frames[0]->id);
  // A linked cel is made by hand here: a second key for frame f2, with the image id and the buffer
  // pointer of the first cel.
  doc.cels.set(celKey(l, "f2"), std::make_shared<Cel>(Cel{l, "f2", first->imageId, first->pixels}));
  auto clip = std::make_shared<Clip>();
  clip->id = "clip-a";
  clip->width = clip->height = 1;
  // The part's cel reuses the image id but has its own one-pixel buffer holding 3, so a copy that
  // matched buffers by image id alone would be caught.
  clip->cels.set("x:y", std::make_shared<Cel>(Cel{"x", "y", first->imageId, std::make_shared<Pixels>(1, 3)}));
  doc.clips.push_back(clip);

  Document copy = cloneDocument(doc);
  auto c1 = getCel(copy, l, doc.frames[0]->id);
  auto c2 = getCel(copy, l, "f2");
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(c1->pixels, c2->pixels) << "linked cels share one buffer in the copy";
  EXPECT_NE(c1->pixels, first->pixels);
  (*c1->pixels)[0] = 7;
  EXPECT_EQ((*first->pixels)[0], 0) << "the source is untouched";
  EXPECT_NE(copy.layers[0], doc.layers[0]);
  EXPECT_EQ(*copy.layers[0], *doc.layers[0]);
  EXPECT_NE(copy.palette, doc.palette);
  // A part's cels are copied on their own: same image id, but not the document's buffer.
  ASSERT_EQ(copy.clips.size(), 1u);
  EXPECT_NE(copy.clips[0], clip);
  // The document's image starts with 0, so reading 3 shows that the part kept its own pixels.
  EXPECT_EQ((*(*copy.clips[0]->cels.find("x:y"))->pixels)[0], 3);
  EXPECT_EQ(copy.cels.keys(), doc.cels.keys());
}

TEST(DocumentTest, EnsureCelCreatesZeroedCel) {
  Document doc = createDocument(3, 2);
  addFrame(doc, "f2");
  const auto& l = doc.layers[0]->id;
  // Looking up a cel does not create it; the empty answer here is what makes the next call take
  // the creating path.
  EXPECT_FALSE(getCel(doc, l, "f2"));
  auto cel = ensureCel(doc, l, "f2");
  EXPECT_EQ(cel->pixels->size(), 6u);
  EXPECT_EQ(getCel(doc, l, "f2"), cel);
  // A second call must return the existing cel, since replacing it would lose whatever had been
  // drawn.
  EXPECT_EQ(ensureCel(doc, l, "f2"), cel);
}

TEST(DocumentTest, EffectiveVisibilityAndLockAreInherited) {
  Document doc = bareDocument();
  auto g = addLayer(doc, "g", {}, LayerKind::Group);
  auto inner = addLayer(doc, "g2", "g", LayerKind::Group);
  auto a = addLayer(doc, "a", "g2");
  EXPECT_TRUE(isEffectivelyVisible(doc, *a));
  // Hides the outermost group, two levels above the layer, so the answer must come from the whole
  // chain and not just the direct parent. The layer's own flag stays true.
  g->visible = false;
  EXPECT_FALSE(isEffectivelyVisible(doc, *a));
  EXPECT_TRUE(a->visible);
  EXPECT_FALSE(isEffectivelyLocked(doc, *a));
  inner->locked = true;
  EXPECT_TRUE(isEffectivelyLocked(doc, *a));
  // Ancestors are listed from the nearest parent outwards.
  EXPECT_EQ(ids(ancestorLayers(doc, "a")), (std::vector<std::string>{"g2", "g"}));
}

TEST(DocumentTest, DamagedTreesAreWalkedSafely) {
  Document doc = bareDocument();
  // Layers a and b name each other as parent, which would make an unguarded walk endless.
  auto a = addLayer(doc, "a", "b", LayerKind::Group);
  auto b = addLayer(doc, "b", "a", LayerKind::Group);
  auto c = addLayer(doc, "c", "missing");
  auto self = addLayer(doc, "s", "s", LayerKind::Group);
  b->locked = false;
  // The walk from a reaches b and stops before it would come back to a, so the starting layer is
  // not its own ancestor.
  EXPECT_EQ(ids(ancestorLayers(doc, "a")), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(ancestorLayers(doc, "c").empty());
  EXPECT_TRUE(ancestorLayers(doc, "s").empty());
  EXPECT_FALSE(isEffectivelyLocked(doc, *a));
  EXPECT_TRUE(isEffectivelyVisible(doc, *self));
  EXPECT_EQ(ids(descendantLayers(doc, "s")), std::vector<std::string>{});
  // The rows grow from layers without a parent id. All four layers here name one, even c, whose
  // parent does not exist, so none is lifted to the top level.
  EXPECT_TRUE(layerTreeRows(doc.layers).empty()) << "nothing hangs from the top level";
}

TEST(DocumentTest, DescendantsAndChildren) {
  Document doc = bareDocument();
  addLayer(doc, "g", {}, LayerKind::Group);
  addLayer(doc, "a", "g");
  addLayer(doc, "h", "g", LayerKind::Group);
  addLayer(doc, "b", "h");
  addLayer(doc, "top");
  EXPECT_EQ(ids(childLayers(doc, "g")), (std::vector<std::string>{"a", "h"}));
  // Layer b is included through the nested group h, while childLayers stops at the direct
  // children.
  EXPECT_EQ(ids(descendantLayers(doc, "g")), (std::vector<std::string>{"a", "h", "b"}));
}

TEST(DocumentTest, ClipBase) {
  Document doc = bareDocument();
  addLayer(doc, "g", {}, LayerKind::Group);
  auto g0 = addLayer(doc, "g0", "g");
  auto base = addLayer(doc, "base");
  auto other = addLayer(doc, "inG", "g");
  auto c1 = addLayer(doc, "c1");
  auto c2 = addLayer(doc, "c2");
  other->clipped = true;
  c1->clipped = true;
  c2->clipped = true;
  // Going down from c2, c1 is clipped and inG belongs to group g, so the first layer that
  // qualifies is base.
  EXPECT_EQ(clipBaseLayer(doc, *c2), base) << "clipped layers and other parents are skipped";
  EXPECT_EQ(clipBaseLayer(doc, *other), g0);
  EXPECT_EQ(clipBaseLayer(doc, *base), nullptr) << "not clipped";
  EXPECT_FALSE(canClip(doc, *g0)) << "bottom of its group";
  // The group g is the one layer below base with the same parent, so a group is enough to clip to.
  EXPECT_TRUE(canClip(doc, *base));

  g0->clipped = true;
  EXPECT_EQ(clipBaseLayer(doc, *other), nullptr) << "only clipped layers below";
}

TEST(DocumentTest, LayerTreeRowsTopFirstAndCollapsed) {
  Document doc = bareDocument();
  addLayer(doc, "bottom");
  auto g = addLayer(doc, "g", {}, LayerKind::Group);
  addLayer(doc, "a", "g");
  addLayer(doc, "b", "g");
  addLayer(doc, "top");
  auto rows = layerTreeRows(doc.layers);
  std::vector<std::pair<std::string, int>> got;
  for (const auto& r : rows) got.emplace_back(r.layer->id, r.depth);
  // Rows run from top to bottom, the reverse of the stored order, with a group's row ahead of its
  // children and the depth raised by one inside it.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                     {"top", 0}, {"g", 0}, {"b", 1}, {"a", 1}, {"bottom", 0}}));
  g->collapsed = true;
  got.clear();
  for (const auto& r : layerTreeRows(doc.layers)) got.emplace_back(r.layer->id, r.depth);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"top", 0}, {"g", 0}, {"bottom", 0}}));
}

TEST(DocumentTest, TweenFramesAndLocks) {
  Document doc = bareDocument();
  addLayer(doc, "L");
  for (auto id : {"f1", "f2", "f3", "f4"}) addFrame(doc, id);
  auto span = std::make_shared<TweenSpan>();
  span->id = "tween-1";
  span->layerId = "L";
  // The span is stored backwards, from f3 to f1, to show that its frames are put into document
  // order.
  span->fromFrameId = "f3";
  span->toFrameId = "f1";
  span->path = TweenPath{{{0, 0}, {2, 0}}};
  doc.tweens.push_back(span);
  EXPECT_EQ(tweenFrameIds(doc, *span), (std::vector<std::string>{"f1", "f2", "f3"}));
  // The base is the earliest frame in document order, f1, although the span names it as its end.
  // The other frames, f2 and f3, are derived.
  EXPECT_EQ(tweenDerivedFrameIds(doc, *span), (std::vector<std::string>{"f2", "f3"}));
  EXPECT_EQ(tweenKind(*span), "path");
  EXPECT_EQ(celLockReason(doc, "L", "f2"), "tween-derived cel (tweenId=tween-1): bake the span first");
  EXPECT_EQ(celLockReason(doc, "L", "f1"), std::nullopt) << "the first frame is the base";
  EXPECT_EQ(celLockReason(doc, "L", "f4"), std::nullopt);

  // Works on a copy so that the span held by the document, which the lock checks read, stays as it
  // was.
  TweenSpan same = *span;
  same.toFrameId = "f3";
  same.fromFrameId = "f3";
  EXPECT_TRUE(tweenFrameIds(doc, same).empty());
  same.toFrameId = "nope";
  EXPECT_TRUE(tweenFrameIds(doc, same).empty());

  auto placed = addLayer(doc, "P", {}, LayerKind::Clip);
  // A clip layer is locked even before it has a placement; the message then shows "?" in place of
  // the clip id.
  EXPECT_EQ(celLockReason(doc, "P", "f1"),
            "placement cels are pixel-locked (clipId=?): draw inside the part by passing clipId, "
            "or bakePlacement first");
  placed->placement = Placement{};
  placed->placement->clipId = "clip-9";
  EXPECT_EQ(celLockReason(doc, "P", "f1"),
            "placement cels are pixel-locked (clipId=clip-9): draw inside the part by passing "
            "clipId, or bakePlacement first");
}

TEST(DocumentTest, LinkedFrameIds) {
  Document doc = createDocument(1, 1);
  const auto l = doc.layers[0]->id;
  const auto f1 = doc.frames[0]->id;
  addFrame(doc, "f2");
  addFrame(doc, "f3");
  auto first = getCel(doc, l, f1);
  doc.cels.set(celKey(l, "f3"), std::make_shared<Cel>(Cel{l, "f3", first->imageId, first->pixels}));
  EXPECT_EQ(linkedFrameIds(doc, l, "f3"), (std::vector<std::string>{f1, "f3"}));
  // Frame f2 has no cel on this layer, and the answer is still the frame itself, so callers get at
  // least the frame they asked about.
  EXPECT_EQ(linkedFrameIds(doc, l, "f2"), (std::vector<std::string>{"f2"}));
}

TEST(DocumentTest, RecordAgentOps) {
  Document doc = createDocument(1, 1);
  // The count is a double, so fractions and NaN can arrive as well as zero and negatives; each
  // must leave the record uncreated.
  for (double bad : {0.0, -1.0, 1.5, std::nan("")}) {
    recordAgentOps(doc, bad, "t0");
    EXPECT_FALSE(doc.agent) << bad;
  }
  recordAgentOps(doc, 2, "t1");
  ASSERT_TRUE(doc.agent);
  EXPECT_EQ(*doc.agent, (AgentInfo{2, "t1", "t1"}));
  recordAgentOps(doc, 3, "t2");
  // Counts add up, 2 + 3 = 5, while the first time stays and the last time is replaced.
  EXPECT_EQ(*doc.agent, (AgentInfo{5, "t1", "t2"}));
  recordAgentOps(doc, 1);
  // Without a given time the result changes from run to run, so just its shape can be checked.
  EXPECT_TRUE(matchesShape(doc.agent->lastAt, "9999-99-99T99:99:99.999Z")) << doc.agent->lastAt;
}

TEST(OrderedMapTest, BehavesLikeAJavaScriptMap) {
  OrderedMap<int> m;
  m.set("a", 1);
  m.set("b", 2);
  m.set("c", 3);
  m.set("a", 9);
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"a", "b", "c"})) << "re-set keeps its place";
  EXPECT_TRUE(m.erase("a"));
  EXPECT_FALSE(m.erase("a"));
  m.set("a", 4);
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"b", "c", "a"})) << "erase then set appends";
  // Erasing the first entry and appending it again changes the positions of the others, and lookup
  // by key must still find them.
  EXPECT_EQ(*m.find("c"), 3);

  OrderedMap<int> copy = m;
  copy.set("d", 5);
  EXPECT_EQ(m.size(), 3u) << "copies are independent";
  // The result is the number of entries removed: a, b and c go from the copy, and d stays.
  EXPECT_EQ(copy.eraseIf([](const std::string& k, int) { return k != "d"; }), 3u);
  EXPECT_EQ(copy.keys(), std::vector<std::string>{"d"});
  EXPECT_EQ(*copy.find("d"), 5);
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"b", "c", "a"}));
}
