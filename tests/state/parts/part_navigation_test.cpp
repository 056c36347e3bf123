// Entering parts, revealing them through the placements that lead to them, leaving,
// and leaving on its own when a part or its placement is gone.

#include "editor/state/parts/part_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/colour/color.h"
#include "tests/support/document_builder.h"

namespace part_navigation_test {

using namespace dad;

namespace {

// The braces fill Placement in member order, so a member added in the middle of that struct shifts
// the values given here.
Placement placing(const std::string& clipId, const std::string& from, const std::string& to, int x = 0, int y = 0) {
  return Placement{clipId, from, to, 0, std::nullopt, x, y, std::nullopt, "linear"};
}

// 4x4 over F1 and F2: L1, then P placing Outer (clip-O) at (1, 2). Outer has OL and OP
// placing Inner (clip-I) over two frames; Deep (clip-D) is placed by the document's
// own layer DP under P; Loose (clip-L) is placed by nothing.
Document partsDocument() {
  // Layers are added from bottom to top. Tests reach P as doc.layers.back(), so P has to stay the
  // last layer added to the document.
  Document doc = test::emptyDocument(4, 4);
  doc.palette->colors = {0, packRgba(255, 0, 0), packRgba(0, 0, 255)};
  test::addFrames(doc, {"F1", "F2"});
  test::addLayer(doc, "L1", "Back");
  // L1 has its one pixel on F2 only, the frame the fixture shows, so the underlay test can tell
  // which frame was drawn.
  test::putCel(doc, "L1", "F2", test::rowPixels({"1...", "....", "....", "...."}));
  test::addLayer(doc, "DP", "Deep", LayerKind::Clip)->placement = placing("clip-D", "F1", "F2");
  test::addLayer(doc, "P", "Outer", LayerKind::Clip)->placement = placing("clip-O", "F1", "F2", 1, 2);
  Clip& outer = *test::addClip(doc, "clip-O", "Outer", 2, 2);
  test::addFrames(outer, {"OF1", "OF2"});
  test::addLayer(outer, "OL", "Outer art");
  test::putCel(outer, "OL", "OF1", test::rowPixels({"22", "22"}));
  test::putCel(outer, "OL", "OF2", test::rowPixels({"22", "22"}));
  test::addLayer(outer, "OP", "Inner", LayerKind::Clip)->placement = placing("clip-I", "OF1", "OF2");
  Clip& inner = *test::addClip(doc, "clip-I", "Inner", 1, 1);
  test::addFrames(inner, {"IF1"});
  // Two layers, so that entering Inner shows which one becomes active: IB, the one added last.
  test::addLayer(inner, "IA", "Inner low");
  test::addLayer(inner, "IB", "Inner top");
  Clip& deep = *test::addClip(doc, "clip-D", "Deep", 1, 1);
  test::addFrames(deep, {"DF1"});
  Clip& loose = *test::addClip(doc, "clip-L", "Loose", 1, 1);
  test::addFrames(loose, {"LF1"});
  return doc;
}

// Stands in for the translator by appending the arguments to the key: part.leaveTo with Outer
// gives part.leaveTo:Outer, so a test sees both without depending on real texts.
std::string keyArgs(std::string_view key, const std::vector<std::string>& args) {
  std::string out(key);
  for (const auto& a : args) out += ":" + a;
  return out;
}

// Starts at the document with P active on F2. The navigation reads the document and the view
// through callbacks and hands each new level to the third one, which overwrites shown. A test can
// therefore change doc between calls and read the outcome from shown.
struct PartNavigationTest : ::testing::Test {
  Document doc = partsDocument();
  ShownLevel shown{std::nullopt, DocView{"P", "F2", {}}};
  int flushes = 0, vanished = 0;
  // The first callback spells out its return type because a plain lambda would return a copy
  // instead of the document the test edits.
  PartNavigation nav{{[this]() -> const Document& { return doc; }, [this] { return shown.view; },
                      [this](const ShownLevel& level) { shown = level; }, [this] { ++flushes; },
                      [this] { ++vanished; }}};

  std::vector<std::string> clipIds() {
    std::vector<std::string> out;
    for (const PartLevel& l : nav.path()) out.push_back(l.clipId);
    return out;
  }
};

TEST_F(PartNavigationTest, EntersOnlyPlacementsAndOpensThePartAtTheFrameItShows) {
  EXPECT_FALSE(nav.enter("L1")) << "not a placement";
  EXPECT_FALSE(nav.enter("OP")) << "not a layer of the level shown";
  EXPECT_TRUE(nav.path().empty());

  // F2 is the second frame of P's range F1 to F2, so Outer opens at its own second frame, OF2. The
  // view being left is stored in the path entry for the way back.
  ASSERT_TRUE(nav.enter("P"));
  EXPECT_EQ(clipIds(), (std::vector<std::string>{"clip-O"}));
  EXPECT_EQ(nav.path()[0].layerId, "P");
  EXPECT_EQ(nav.path()[0].parentView, (DocView{"P", "F2", {}}));
  EXPECT_EQ(shown.clipId, "clip-O");
  EXPECT_EQ(shown.view, (DocView{"OP", "OF2", {}})) << "the top layer, at the part frame root frame F2 shows";

  // P now places Loose over F1 alone, which puts the shown frame F2 outside the range. The level
  // is put back by hand and the path forgotten, so the next enter starts from the document again.
  doc.layers.back()->placement->clipId = "clip-L";
  doc.layers.back()->placement->toFrameId = "F1";
  shown = {std::nullopt, DocView{"P", "F2", {}}};
  nav.forget();
  ASSERT_TRUE(nav.enter("P"));
  EXPECT_EQ(shown.view.activeFrameId, "LF1") << "outside its range the part opens at its first frame";
  EXPECT_EQ(shown.view.activeLayerId, "") << "a part without layers has no active layer";

  // P still places Loose, but there is no frame left to open it at, so enter refuses.
  findClip(doc, "clip-L")->frames.clear();
  nav.forget();
  EXPECT_FALSE(nav.enter("P")) << "a part without frames";
}

TEST_F(PartNavigationTest, RevealEntersEveryLevelOnTheWayAndLeavesBackToAnOuterOne) {
  ASSERT_TRUE(nav.reveal("clip-I"));
  EXPECT_EQ(clipIds(), (std::vector<std::string>{"clip-O", "clip-I"}));
  EXPECT_EQ(nav.path()[1].layerId, "OP");
  EXPECT_EQ(nav.path()[1].parentView.activeLayerId, "OP") << "the outer level had the chain's layer active";
  EXPECT_EQ(shown.clipId, "clip-I");
  EXPECT_EQ(shown.view.activeLayerId, "IB");
  // Two levels were entered, yet pending work is flushed once for the whole reveal.
  EXPECT_EQ(flushes, 1);

  // One crumb for the document and one for each level. leaveTo is the number of levels that stay:
  // 0 goes back to the document, 1 keeps Outer, and the last crumb has none.
  const auto crumbs = partCrumbs(doc, nav.path(), "doc.quv", keyArgs);
  ASSERT_EQ(crumbs.size(), 3u);
  EXPECT_EQ(crumbs[0].label, "doc.quv");
  EXPECT_EQ(crumbs[0].leaveTo, 0u);
  EXPECT_EQ(crumbs[1].label, "Outer");
  EXPECT_EQ(crumbs[1].tooltip, "part.leaveTo:Outer");
  EXPECT_EQ(crumbs[1].leaveTo, 1u);
  EXPECT_EQ(crumbs[2].label, "Inner");
  EXPECT_FALSE(crumbs[2].leaveTo) << "the current level is no button";

  EXPECT_TRUE(nav.reveal("clip-I")) << "already there";
  EXPECT_EQ(nav.path().size(), 2u);

  // Outer is already on the path, so reveal steps back to it instead of entering it a second time.
  ASSERT_TRUE(nav.reveal("clip-O"));
  EXPECT_EQ(clipIds(), (std::vector<std::string>{"clip-O"})) << "only the inner level is left";
  EXPECT_EQ(shown.clipId, "clip-O");
  EXPECT_EQ(shown.view, (DocView{"OP", "OF2", {}})) << "as the outer level showed when Inner was entered";

  // A part only the document reaches is entered from the document, replacing the path.
  ASSERT_TRUE(nav.reveal("clip-D"));
  EXPECT_EQ(clipIds(), (std::vector<std::string>{"clip-D"}));
  // The entry goes through DP, but the stored view still has P active: it is the view to come back
  // to, not the layer that led here.
  EXPECT_EQ(nav.path()[0].parentView, (DocView{"P", "F2", {}})) << "the document's view from the first entry";

  EXPECT_FALSE(nav.reveal("clip-L")) << "placed by nothing";
  // A reveal that finds no way leaves the current path as it was.
  EXPECT_EQ(clipIds(), (std::vector<std::string>{"clip-D"}));

  // Restores the view kept in the first path entry, however many levels were passed through since.
  nav.leaveAll();
  EXPECT_TRUE(nav.path().empty());
  EXPECT_EQ(shown.clipId, std::nullopt);
  EXPECT_EQ(shown.view, (DocView{"P", "F2", {}}));
  EXPECT_FALSE(nav.reveal("clip-L")) << "at the document nothing else is tried";
}

TEST_F(PartNavigationTest, LeavesTheLevelsWhosePartOrPlacementIsGone) {
  ASSERT_TRUE(nav.reveal("clip-I"));
  // With each part and placement still in the document, check leaves the path alone and reports
  // nothing.
  nav.check();
  EXPECT_EQ(vanished, 0);

  // Layer OP stays in Outer and now points at a part that no longer exists. Only the inner level
  // is left, because P still places Outer.
  std::erase_if(doc.clips, [](const ClipP& c) { return c->id == "clip-I"; });
  nav.check();
  EXPECT_EQ(clipIds(), (std::vector<std::string>{"clip-O"}));
  EXPECT_EQ(shown.clipId, "clip-O");
  EXPECT_EQ(vanished, 1);

  // Outer itself still exists here. The level goes because a path entry pairs a layer with a part,
  // and P no longer places that part.
  doc.layers.back()->placement->clipId = "clip-D";  // P now places another part
  nav.check();
  EXPECT_TRUE(nav.path().empty());
  EXPECT_EQ(shown.clipId, std::nullopt);
  EXPECT_EQ(vanished, 2);
}

TEST(PlacementChain, SearchesBreadthFirstTopLayerFirstAndVisitsEachPartOnce) {
  Document doc = partsDocument();
  // The chain lists layer ids from the given layers inwards: P places Outer, and OP inside it
  // places Inner.
  EXPECT_EQ(findPlacementChain(doc, doc.layers, "clip-I"), (std::vector<std::string>{"P", "OP"}));
  EXPECT_EQ(findPlacementChain(doc, doc.layers, "clip-D"), (std::vector<std::string>{"DP"}));
  EXPECT_EQ(findPlacementChain(doc, doc.layers, "clip-L"), std::nullopt);

  // A second, shallower way to Inner from the top wins over the deeper one.
  test::addLayer(doc, "IP", "Inner again", LayerKind::Clip)->placement = placing("clip-I", "F1", "F2");
  // IP reaches Inner in one step while P and OP need two, so the shorter chain is returned.
  EXPECT_EQ(findPlacementChain(doc, doc.layers, "clip-I"), (std::vector<std::string>{"IP"}));

  // Parts that place each other end the search instead of looping.
  test::addLayer(*findClip(doc, "clip-I"), "back", "Outer", LayerKind::Clip)->placement =
      placing("clip-O", "IF1", "IF1");
  // Outer and Inner now place each other, and nothing places Loose, so the search has to run out
  // of unvisited parts before it can answer.
  EXPECT_EQ(findPlacementChain(doc, doc.layers, "clip-L"), std::nullopt);
}

TEST_F(PartNavigationTest, TheUnderlayIsTheLevelAboveWithoutTheEnteredPlacement) {
  // At the document there is no level above, so there is nothing to lay under it.
  EXPECT_FALSE(partUnderlay(doc, nav.path()));
  ASSERT_TRUE(nav.enter("P"));
  auto under = partUnderlay(doc, nav.path());
  ASSERT_TRUE(under);
  // The offset is P's position negated: Outer sits at (1, 2) on the document, so seen from Outer
  // the document starts at (-1, -2).
  EXPECT_EQ(under->x, -1);
  EXPECT_EQ(under->y, -2);
  ASSERT_EQ(under->image.width, 4);
  ASSERT_EQ(under->image.rgba.size(), 4u * 4u * 4u);
  EXPECT_EQ(under->image.rgba[0], 255) << "the document's own layer at frame F2";
  // Pixel (1, 2) is where Outer's top left corner lands. Outer is filled on both frames, so a
  // drawn P would make this alpha non-zero. Index: (2 * 4 + 1) * 4 = 36, with alpha at 39.
  const std::size_t partPixel = (2 * 4 + 1) * 4;
  EXPECT_EQ(under->image.rgba[partPixel + 3], 0) << "the entered placement is not drawn";
  // P is left out of the image without being hidden in the document itself.
  EXPECT_TRUE(findLayer(doc, "P")->visible) << "the document keeps its layer visible";

  ASSERT_TRUE(nav.enter("OP"));
  under = partUnderlay(doc, nav.path());
  ASSERT_TRUE(under);
  EXPECT_EQ(under->image.width, 2) << "inside Inner the level above is Outer";
}

}  // namespace

}  // namespace part_navigation_test
