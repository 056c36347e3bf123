/*
 * Checks the walks over the graph of parts that place other parts, then the generic evaluator that
 * works on placement keys. The first group builds documents from clips joined by placement layers
 * and compares whole id lists, so the order of the results is tested as well as their content. The
 * second group drives evaluatePlacementGraph through KeyGraph, which logs each evaluation and
 * returns text showing what every child lookup answered. Cycles, ids with no clip behind them and
 * very deep chains appear as ordinary input that must still give a finite answer.
 */
#include "editor/core/model/parts_graph.h"

#include <gtest/gtest.h>

#include <map>

using namespace dad;

namespace {

using Ids = std::vector<std::string>;

// The static counter runs on across tests, so layer ids stay distinct however many documents a
// test builds. Only the clip id of the placement is filled in, which is enough for graph walks.
LayerP placing(const std::string& clipId) {
  static int n = 0;
  auto l = std::make_shared<Layer>();
  l->id = "layer-" + std::to_string(++n);
  l->kind = LayerKind::Clip;
  l->placement = Placement{};
  l->placement->clipId = clipId;
  return l;
}

// Parts land in doc.clips in call order, and several expectations depend on that order. An entry
// in places may name a part that is added later or not at all, which is how the tests build cycles
// and dangling ids.
ClipP addPlacedPart(Document& doc, const std::string& id, const Ids& places = {}) {
  auto c = std::make_shared<Clip>();
  c->id = id;
  c->name = id;
  for (const auto& p : places) c->layers.push_back(placing(p));
  doc.clips.push_back(c);
  return c;
}

Ids clipIds(const std::vector<ClipP>& clips) {
  Ids out;
  for (const auto& c : clips) out.push_back(c->id);
  return out;
}

// Reduces the tree rows to id and depth so that a whole tree can be compared in one expectation.
std::vector<std::pair<std::string, int>> rows(const Document& doc) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& r : clipTreeRows(doc)) out.emplace_back(r.id, r.depth);
  return out;
}

// The document places A; A places B; B places C.
Document chain() {
  // The clips are added innermost first, so clips order (C, B, A) differs from walk order (A, B,
  // C) and a test can tell which of the two a function follows.
  Document doc;
  doc.layers.push_back(placing("A"));
  addPlacedPart(doc, "C");
  addPlacedPart(doc, "B", {"C"});
  addPlacedPart(doc, "A", {"B"});
  return doc;
}

}  // namespace

TEST(PartsGraphTest, PlacedIdsAreDistinctAndOnlyFromPlacements) {
  auto image = std::make_shared<Layer>();
  image->id = "img";
  auto bare = std::make_shared<Layer>();
  bare->id = "bare";
  bare->kind = LayerKind::Clip;  // no placement
  // "A" is placed twice and "ghost" has no clip. The id list keeps first-seen order and does not
  // ask whether a clip exists, so it yields A, ghost.
  std::vector<LayerP> layers = {placing("A"), image, bare, placing("ghost"), placing("A")};
  EXPECT_EQ(placedClipIds(layers), (Ids{"A", "ghost"}));

  Document doc;
  doc.layers = layers;
  // The part places a missing clip and itself. The missing one is dropped from its children while
  // the self-placement stays, so the reachability check below also has to stop on a loop of length
  // one.
  addPlacedPart(doc, "A", {"ghost", "A"});
  EXPECT_EQ(*clipChildren(doc).find("A"), Ids{"A"}) << "parts that do not exist are no children";
  EXPECT_EQ(clipIds(reachableClips(doc, doc.layers)), Ids{"A"});
}

TEST(PartsGraphTest, ChainOfThreeParts) {
  Document doc = chain();
  EXPECT_EQ(clipChildren(doc).keys(), (Ids{"C", "B", "A"})) << "in clips order";
  EXPECT_EQ(clipIds(reachableClips(doc, doc.layers)), (Ids{"A", "B", "C"}));
  auto topology = clipTopologicalOrder(doc);
  // Children come before the parts that place them, so work done in this order finds its inputs
  // ready. With this input that happens to equal clips order; the next test separates dependency
  // order from it.
  EXPECT_EQ(topology.order, (Ids{"C", "B", "A"}));
  EXPECT_TRUE(topology.cyclic.empty());
  // Depth counts parts along the chain, so A, B, C gives 3, while the tree rows below number their
  // levels from 0.
  EXPECT_EQ(clipNestingDepth(doc), 3);
  EXPECT_TRUE(unreferencedClipIds(doc).empty());
  EXPECT_EQ(rows(doc), (std::vector<std::pair<std::string, int>>{{"A", 0}, {"B", 1}, {"C", 2}}));
  EXPECT_EQ(clipNestingDepth(Document{}), 0);
}

TEST(PartsGraphTest, ReachableIsDepthFirstPreOrder) {
  Document doc;
  doc.layers = {placing("A"), placing("D")};
  addPlacedPart(doc, "A", {"B", "C"});
  addPlacedPart(doc, "B", {"C"});
  addPlacedPart(doc, "C");
  addPlacedPart(doc, "D", {"A"});
  // The walk goes A, then B, then C through B. A's own placement of C and D's placement of A meet
  // parts already visited and add nothing.
  EXPECT_EQ(clipIds(reachableClips(doc, doc.layers)), (Ids{"A", "B", "C", "D"}));
  EXPECT_EQ(clipTopologicalOrder(doc).order, (Ids{"C", "B", "A", "D"}));
  // The longest chain counts: D, A, B, C is 4, although the shortcut from A straight to C would
  // give only D, A, C.
  EXPECT_EQ(clipNestingDepth(doc), 4);
}

TEST(PartsGraphTest, WhetherAPlacementWouldCloseACycle) {
  Document doc = chain();  // A places B places C
  struct Case {
    std::optional<std::string> host;
    std::string placed;
    bool cycle;
  };
  // A placement closes a cycle when the placed part is the host or leads down to it. Placing A in
  // C is refused because A leads to B and B to C; placing C in A is fine because C places nothing.
  // The top level has no id, so nothing can lead back to it. Equal ids count as a cycle even when
  // no such clip exists.
  const std::vector<Case> cases = {
      {"C", "A", true},         {"B", "A", true},           {"A", "A", true},
      {"A", "C", false},        {std::nullopt, "A", false}, {"A", "ghost", false},
      {"ghost", "ghost", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(clipReaches(doc, c.host, c.placed), c.cycle)
        << c.host.value_or("(top)") << " <- " << c.placed;
}

TEST(PartsGraphTest, CyclesFromDamagedFilesEndEveryWalk) {
  Document doc;
  doc.layers.push_back(placing("A"));
  addPlacedPart(doc, "A", {"B"});
  addPlacedPart(doc, "B", {"A", "C"});
  addPlacedPart(doc, "C");
  EXPECT_EQ(clipIds(reachableClips(doc, doc.layers)), (Ids{"A", "B", "C"}));
  auto topology = clipTopologicalOrder(doc);
  // C sits below the cycle but not in it, so it can still be ordered. A and B each wait for the
  // other and are reported apart, in clips order.
  EXPECT_EQ(topology.order, Ids{"C"});
  EXPECT_EQ(topology.cyclic, (Ids{"A", "B"}));
  EXPECT_EQ(clipNestingDepth(doc), 0) << "parts inside a cycle get no depth and count 0";
  // Each of the three parts is placed by another part, so none is a natural root. The tree must
  // still list them, and A is not repeated below B.
  EXPECT_EQ(rows(doc), (std::vector<std::pair<std::string, int>>{{"A", 0}, {"B", 1}, {"C", 2}}))
      << "only cycle members: walked from the first";
  EXPECT_TRUE(clipReaches(doc, "C", "A"));

  Document self;
  addPlacedPart(self, "S", {"S"});
  EXPECT_EQ(clipTopologicalOrder(self).cyclic, Ids{"S"});
  EXPECT_EQ(rows(self), (std::vector<std::pair<std::string, int>>{{"S", 0}}));
  // S is placed only by itself and the document has no layers. A self-placement therefore does not
  // make a part referenced.
  EXPECT_EQ(unreferencedClipIds(self), Ids{"S"});
}

TEST(PartsGraphTest, UnplacedPartsAreUnreferencedEvenWhenTheyPlaceOthers) {
  Document doc;
  doc.layers.push_back(placing("A"));
  addPlacedPart(doc, "U", {"V"});
  addPlacedPart(doc, "A");
  addPlacedPart(doc, "V");
  // V is placed by U, but no layer of the document leads to U, so both are unreferenced. What
  // counts is being reached from the document, not being placed somewhere.
  EXPECT_EQ(unreferencedClipIds(doc), (Ids{"U", "V"}));
  // Roots of the tree are the parts that no other part places, in clips order. A is at depth 0 as
  // well, since being placed by the document does not nest it.
  EXPECT_EQ(rows(doc), (std::vector<std::pair<std::string, int>>{{"U", 0}, {"V", 1}, {"A", 0}}));
}

TEST(PartsGraphTest, TreeRowsShowASharedPartOnceUnderTheFirstWalked) {
  Document doc;
  addPlacedPart(doc, "A", {"C"});
  addPlacedPart(doc, "B", {"C", "D"});
  addPlacedPart(doc, "C");
  addPlacedPart(doc, "D");
  // C appears under A, which is walked first, so B lists only D although it places C too.
  EXPECT_EQ(rows(doc),
            (std::vector<std::pair<std::string, int>>{{"A", 0}, {"C", 1}, {"B", 0}, {"D", 1}}));
}

TEST(PartsGraphTest, UsageCountsEveryPlacementOfAnExistingPart) {
  Document doc;
  doc.layers = {placing("A"), placing("B"), placing("ghost")};
  addPlacedPart(doc, "A", {"B", "B"});
  addPlacedPart(doc, "B");
  addPlacedPart(doc, "Idle");
  auto counts = clipUsageCounts(doc);
  EXPECT_EQ(counts.keys(), (Ids{"A", "B", "Idle"}));
  EXPECT_EQ(*counts.find("A"), 1);
  // One placement in the document plus two in A make 3. Repeats within one part count separately,
  // unlike in the distinct id lists above.
  EXPECT_EQ(*counts.find("B"), 3);
  EXPECT_EQ(*counts.find("Idle"), 0);
  EXPECT_FALSE(counts.contains("ghost"));
}

// A single chain p0, p1 and so on to p49999. A walk that recursed once per level would need 50000
// nested calls, so this guards the explicit-stack form of the walks and of the evaluator.
TEST(PartsGraphTest, DeepNestingNeverExhaustsTheStack) {
  constexpr int depth = 50000;
  Document doc;
  doc.layers.push_back(placing("p0"));
  for (int i = 0; i < depth; ++i) {
    Ids places;
    if (i + 1 < depth) places.push_back("p" + std::to_string(i + 1));
    addPlacedPart(doc, "p" + std::to_string(i), places);
  }
  EXPECT_EQ(reachableClips(doc, doc.layers).size(), static_cast<std::size_t>(depth));
  EXPECT_EQ(clipNestingDepth(doc), depth);
  EXPECT_EQ(clipTreeRows(doc).back().depth, depth - 1);
  // p1 leads away from p0, so the answer is false only after the rest of the chain has been
  // walked. The next line is the opposite case, where p0 leads down to p9.
  EXPECT_FALSE(clipReaches(doc, "p0", "p1"));
  EXPECT_TRUE(clipReaches(doc, "p9", "p0"));

  auto memo = evaluatePlacementGraph<int>(
      {{"p0", 0}},
      [&](const PlacementKey& k) {
        int i = std::stoi(k.clipId.substr(1));
        return i + 1 < depth ? std::vector<PlacementKey>{{"p" + std::to_string(i + 1), 0}}
                             : std::vector<PlacementKey>{};
      },
      [&](const PlacementKey& k, const PlacementLookup<int>& lookup) {
        int i = std::stoi(k.clipId.substr(1));
        // The child's value must already be stored when its parent is evaluated. The last part has
        // no child and yields 1, each part above adds 1, and p0 ends at 50000.
        const int* below = i + 1 < depth ? lookup({"p" + std::to_string(i + 1), 0}) : nullptr;
        return below ? *below + 1 : 1;
      });
  EXPECT_EQ(*memo.find("p0#0"), depth);
}

TEST(PartsGraphTest, PlacementRenderKey) { EXPECT_EQ(placementRenderKey({"c", 3}), "c#3"); }

namespace {

// A graph of placement keys given by rendered key; evaluate records the call and
// answers its own key followed by what it found for its children.
struct KeyGraph {
  // A key without an entry is a leaf with no children.
  std::map<std::string, std::vector<PlacementKey>> edges;
  std::vector<std::string> evaluated;

  // The memo is taken by value, filled in place by the evaluator and returned. A caller's seeded
  // memo stays as it was unless the result is assigned back to it.
  PlacementMemo<std::string> run(const std::vector<PlacementKey>& roots,
                                 PlacementMemo<std::string> memo = {}) {
    evaluatePlacementGraph<std::string>(
        roots,
        [&](const PlacementKey& k) {
          auto it = edges.find(placementRenderKey(k));
          return it == edges.end() ? std::vector<PlacementKey>{} : it->second;
        },
        [&](const PlacementKey& k, const PlacementLookup<std::string>& lookup) {
          evaluated.push_back(placementRenderKey(k));
          std::string value = placementRenderKey(k) + "(";
          auto it = edges.find(placementRenderKey(k));
          if (it != edges.end())
            for (const auto& child : it->second) {
              const std::string* v = lookup(child);
              // A lookup that answers null is written as "-", so a child that had no value yet is
              // visible in the parent's text.
              value += v ? *v : "-";
            }
          return value + ")";
        },
        memo);
    return memo;
  }
};

}  // namespace

TEST(PlacementGraphTest, SharedKeyIsEvaluatedOnceAndChildrenFirst) {
  KeyGraph g;
  g.edges["r#0"] = {{"a", 0}, {"b", 0}};
  g.edges["a#0"] = {{"c", 1}};
  g.edges["b#0"] = {{"c", 1}};
  auto memo = g.run({{"r", 0}});
  // The shared c#1 is logged once although a and b both ask for it. b runs before a, yet r's text
  // below lists a first, because lookups follow the order of the edges and not the order of
  // evaluation.
  EXPECT_EQ(g.evaluated, (Ids{"c#1", "b#0", "a#0", "r#0"}));
  EXPECT_EQ(*memo.find("r#0"), "r#0(a#0(c#1())b#0(c#1()))");
  EXPECT_EQ(memo.keys(), g.evaluated) << "stored in evaluation order";
}

TEST(PlacementGraphTest, CycleEvaluatesEachKeyOnceWithTheInProgressChildMissing) {
  KeyGraph g;
  g.edges["a#0"] = {{"b", 0}};
  g.edges["b#0"] = {{"a", 0}};
  auto memo = g.run({{"a", 0}});
  EXPECT_EQ(g.evaluated, (Ids{"b#0", "a#0"}));
  // b is evaluated while a is still waiting for it, so its lookup of a finds nothing. That text
  // stays in the memo, which means the values inside a cycle depend on the root the run started
  // from.
  EXPECT_EQ(*memo.find("b#0"), "b#0(-)");
  EXPECT_EQ(*memo.find("a#0"), "a#0(b#0(-))");
}

TEST(PlacementGraphTest, KeysAlreadyInTheMemoAreNotComputedAgain) {
  KeyGraph g;
  g.edges["r#0"] = {{"a", 0}, {"b", 0}};
  PlacementMemo<std::string> memo;
  // The seeded texts could not come from evaluate, so finding them in the results proves they were
  // reused. One seed is a child and the other is itself a root.
  memo.set("a#0", "kept");
  memo.set("s#0", "root kept");
  memo = g.run({{"r", 0}, {"s", 0}}, memo);
  EXPECT_EQ(g.evaluated, (Ids{"b#0", "r#0"}));
  EXPECT_EQ(*memo.find("r#0"), "r#0(keptb#0())");
  EXPECT_EQ(*memo.find("s#0"), "root kept");
}
