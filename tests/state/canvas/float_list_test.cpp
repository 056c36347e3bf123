// The floating windows' list: size rules, zoom ranges, orientation, the one placed
// image per tab, pruning, and the preview window's stored place.
#include <gtest/gtest.h>

#include "editor/state/canvas/float_list.h"

namespace dad {
namespace {

// The buffer holds four zeroed bytes per pixel, so a 4 x 4 image has 64; the tests look at window
// records and not at pixels.
FloatImageP image(int w, int h) { return std::make_shared<FloatImage>(FloatImage{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4))}); }

TEST(FloatZoomRules, DefaultZoomsFitTheirWindows) {
  EXPECT_EQ(previewZoomFor(16, 16), 8);
  EXPECT_EQ(previewZoomFor(500, 300), 1);
  EXPECT_EQ(docFloatZoomFor(16, 16), 16);
  EXPECT_EQ(docFloatZoomFor(16, 16, 48, 48), 10);
  EXPECT_EQ(docFloatZoomFor(1000, 10), 1);  // the floor is 0: never below 1
  // 0.32 brings 1000 px down to 320 across. The 100 px image would fit larger but stays at 1, and
  // at 320 across the 20000 px one would need 0.016, so the floor of 0.05 applies.
  EXPECT_DOUBLE_EQ(imageFloatZoomFor(1000, 500), 0.32);
  EXPECT_DOUBLE_EQ(imageFloatZoomFor(100, 100), 1);
  EXPECT_DOUBLE_EQ(imageFloatZoomFor(20000, 10), 0.05);
}

// Both kinds go through setFloatZoom, but the window's kind decides the range and the rounding: a
// document takes whole steps up to 20, an image hundredths from 0.05 up. An out-of-range zoom is
// clamped and still counts as a success.
TEST(FloatList, ZoomIsRoundedAndKeptInTheKindsRange) {
  FloatList list;
  const std::string doc = list.addFloat(docFloatAt("tab-1", 0, 0, 4));
  const std::string img = list.addImageFloat("tab-1", "ref", image(10, 10), 0, 0, 1);
  ASSERT_TRUE(list.setFloatZoom(img, 0.01));
  EXPECT_DOUBLE_EQ(list.find(img)->zoom, 0.05);
  ASSERT_TRUE(list.setFloatZoom(doc, 20.5));
  EXPECT_DOUBLE_EQ(list.find(doc)->zoom, 20);
  list.setFloatZoom(img, 1.234);
  EXPECT_DOUBLE_EQ(list.find(img)->zoom, 1.23);
  // The first zoom change of a preview without a box fixes the box it had.
  list.setFloatZoom(doc, 5, ViewBox{100.4, 10});
  // The box is rounded and then held to a minimum of 32 on each side: 100.4 gives 100, and 10
  // gives 32.
  EXPECT_EQ(list.find(doc)->viewW, 100);
  EXPECT_EQ(list.find(doc)->viewH, 32);
  list.setFloatZoom(doc, 6, ViewBox{300, 300});
  // The box was fixed by the earlier change, so the 300 x 300 passed here is ignored.
  EXPECT_EQ(list.find(doc)->viewW, 100);
}

// A mirror reverses how a turn looks on screen, so the stored quarter turns must run backwards
// under one mirror: 0 - 1 wraps to 3. Under two mirrors the reversals cancel, and 3 + 1 wraps to
// 0.
TEST(FloatList, RotationTurnsTheOtherWayUnderOneMirror) {
  FloatList list;
  const std::string id = list.addFloat(docFloatAt("tab-1", 0, 0, 1));
  list.flipFloat(id, 'h');
  list.rotateFloat(id, 1);
  EXPECT_EQ(list.find(id)->rot, 3);
  list.flipFloat(id, 'v');  // both mirrors: the plain way again
  list.rotateFloat(id, 1);
  EXPECT_EQ(list.find(id)->rot, 0);
  list.resetFloatOrient(id);
  // The reset clears both mirrors as well as the turn; rot was already 0 here, so the mirrors are
  // what this checks.
  EXPECT_EQ(list.find(id)->orientation(), ViewOrientation{});
}

// Each call is aimed at a window that cannot take it. It must return false and leave the revision
// alone, so that a refused call does not look like a change to whoever compares revisions.
TEST(FloatList, OperationsIgnoreOtherKindsAndUnknownIds) {
  FloatList list;
  const std::string img = list.addImageFloat("tab-1", "ref", image(4, 4), 0, 0, 1);
  const std::string doc = list.addFloat(docFloatAt("tab-1", 0, 0, 1));
  const std::string terrain = list.addTerrainFloat("tab-1", "terrain-a", 0, 0, 1);
  const auto before = list.revision();
  EXPECT_FALSE(list.panFloat(img, 3, 3));
  EXPECT_FALSE(list.setFloatSmooth(doc, false));
  EXPECT_FALSE(list.setFloatTabOnly(terrain, false));
  EXPECT_FALSE(list.patchPlacement(img, {}));  // not placed
  EXPECT_FALSE(list.moveFloat("float-999", 1, 1));
  EXPECT_EQ(list.revision(), before);
}

TEST(FloatList, DocumentViewFields) {
  FloatList list;
  DocFloatSpec spec = docFloatAt("tab-1", 5, 6, 2);
  spec.sync = false;
  // Both sides of the box follow the rule for zoom changes: 10 is raised to 32 and 40.6 rounds to
  // 41.
  spec.view = ViewBox{10, 40.6};
  const std::string id = list.addFloat(spec);
  const FloatWindow& f = *list.find(id);
  EXPECT_EQ(f.sync, false);
  EXPECT_EQ(f.viewW, 32);
  EXPECT_EQ(f.viewH, 41);
  list.setFloatSync(id, false, -3);
  // A frame index below zero is clamped to 0.
  EXPECT_EQ(list.find(id)->frameIdx, 0);
  list.setFloatSync(id, true);
  // Following the document is stored as an empty optional, not as true, so code that reads sync
  // must treat absence as synced.
  EXPECT_FALSE(list.find(id)->sync.has_value());
  list.panFloat(id, 2.5, -2.5);
  // Halves round upwards, not away from zero: 2.5 becomes 3 but -2.5 becomes -2, where std::round
  // would give -3.
  EXPECT_EQ(list.find(id)->panX, 3);
  EXPECT_EQ(list.find(id)->panY, -2);
  // The width of 20 is raised to 32. The position is optional per axis: x moves to 1, while the
  // missing y keeps the 6 from the spec.
  list.resizeFloatBox(id, 20, 80, 1.0, std::nullopt);
  EXPECT_EQ(list.find(id)->viewW, 32);
  EXPECT_EQ(list.find(id)->x, 1);
  EXPECT_EQ(list.find(id)->y, 6);
}

// Placing an image displaces the one already placed in the same tab. What happens to the displaced
// one depends on its origin: a user's image loses its placement and remains a window, an agent's
// reference is removed from the list.
TEST(FloatList, OnePlacedImagePerTab) {
  FloatList list;
  const std::string first = list.addImageFloat("tab-1", "a", image(4, 4), 0, 0, 1);
  const std::string other = list.addImageFloat("tab-2", "b", image(4, 4), 0, 0, 1);
  list.placeFloat(first, {});
  list.placeFloat(other, {});
  const std::string second = list.addImageFloat("tab-1", "c", image(4, 4), 0, 0, 1);
  list.placeFloat(second, {});
  EXPECT_FALSE(list.find(first)->placed);  // a user's image stays as a window
  EXPECT_TRUE(list.find(other)->placed);   // another tab's is untouched
  // An agent's reference replaces the user's placement, and goes when replaced itself.
  const std::string agent = list.placeReference("tab-1", "ref", image(4, 4), {});
  EXPECT_FALSE(list.find(second)->placed);
  EXPECT_TRUE(list.find(agent)->fromAgent);
  EXPECT_EQ(list.find(agent)->y, 16);
  list.placeFloat(second, {});
  EXPECT_EQ(list.find(agent), nullptr);
  // The patch changes the placement in place, so the image must already be placed; an unplaced one
  // is refused.
  list.patchPlacement(second, {.opacity = 0.8, .visible = false});
  EXPECT_DOUBLE_EQ(list.find(second)->placed->opacity, 0.8);
  EXPECT_FALSE(list.find(second)->placed->visible);
  // Clearing takes the placement off but keeps this user's window, which find still returns. The
  // second call has nothing left to clear and reports false.
  EXPECT_TRUE(list.clearReference("tab-1"));
  EXPECT_FALSE(list.find(second)->placed);
  EXPECT_FALSE(list.clearReference("tab-1"));
}

TEST(FloatList, StackingPruningAndTerrainWindows) {
  FloatList list;
  const std::string a = list.addFloat(docFloatAt("tab-1", 0, 0, 1));
  const std::string b = list.addFloat(docFloatAt("tab-2", 0, 0, 1));
  const std::string t = list.addTerrainFloat("tab-1", "terrain-a", 0, 0, 1);
  EXPECT_EQ(list.addTerrainFloat("tab-1", "terrain-a", 50, 50, 2), t);  // the same window
  list.focusFloat(a);
  // The stacking order is the order of the records, and focusing a window moves it to the end.
  EXPECT_EQ(list.records().back().id, a);
  // Asking again for an open terrain brings its window to the end but ignores the new position and
  // zoom, so the user's arrangement survives.
  EXPECT_EQ(list.addTerrainFloat("tab-1", "terrain-a", 50, 50, 2), t);
  EXPECT_EQ(list.records().back().id, t);
  EXPECT_EQ(list.find(t)->x, 0);  // unchanged
  const auto before = list.revision();
  // Both tabs are still listed, so nothing is removed, and the revision must not move.
  EXPECT_FALSE(list.pruneFloats({"tab-1", "tab-2"}));
  EXPECT_EQ(list.revision(), before);
  // The list names the terrains to keep; terrain-a is not on it, so its window goes.
  EXPECT_TRUE(list.pruneTerrainFloats("tab-1", {"terrain-b"}));
  EXPECT_EQ(list.find(t), nullptr);
  EXPECT_TRUE(list.pruneFloats({"tab-1"}));
  EXPECT_EQ(list.find(b), nullptr);
  // The braces copy the record before the call. Window a is still in the list, so the restored
  // copy needs an id of its own, and it takes the tab given here instead of its old one.
  const auto ids = list.restoreFloats("tab-9", {*list.find(a)});
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_NE(ids[0], a);
  EXPECT_EQ(list.find(ids[0])->tabId, "tab-9");
}

TEST(PreviewGeometry, ParsesOnlyUsableRecords) {
  EXPECT_EQ(parsePreviewGeometry(R"({"x":1,"y":2,"zoom":3})"), (PreviewGeometry{1, 2, 3, {}, {}}));
  EXPECT_EQ(parsePreviewGeometry(R"({"x":1,"y":2,"zoom":3,"viewW":64,"viewH":48})"),
            (PreviewGeometry{1, 2, 3, 64, 48}));
  // The box counts only as a pair of positive sides. With one side missing or zero the box is
  // dropped, but the position and zoom remain usable.
  EXPECT_EQ(parsePreviewGeometry(R"({"x":1,"y":2,"zoom":3,"viewW":64})")->viewW, std::nullopt);
  EXPECT_EQ(parsePreviewGeometry(R"({"x":1,"y":2,"zoom":3,"viewW":64,"viewH":0})")->viewW, std::nullopt);
  // The zoom must lie within the preview's range, so 0.5 and 21 are refused; a number written as a
  // string or a missing x also spoils the whole record.
  for (const char* bad : {"", "nope", "[1]", R"({"x":1,"y":2,"zoom":0.5})", R"({"x":"1","y":2,"zoom":3})",
                          R"({"x":1,"y":2,"zoom":21})", R"({"y":2,"zoom":3})"})
    EXPECT_EQ(parsePreviewGeometry(bad), std::nullopt) << bad;
}

TEST(PreviewGeometry, RoundTripsThroughTheStoreAndChecksTheStage) {
  MemoryKeyValueStore store;
  EXPECT_EQ(loadPreviewGeometry(store), std::nullopt);
  savePreviewGeometry(store, {10, 20, 4, 100, std::nullopt});
  // A box with one side is left out when saving, matching what the parser would accept.
  EXPECT_EQ(*readStored(store, kPreviewGeometryKey), R"({"x":10,"y":20,"zoom":4})");
  savePreviewGeometry(store, {10, 20, 4, 100, 80});
  EXPECT_EQ(loadPreviewGeometry(store), (PreviewGeometry{10, 20, 4, 100, 80}));
  // At least 48 px of the width must stay on the stage: -52 + 100 leaves 48, while -53 leaves 47.
  // On the right the limit is 800 - 48 = 752, at the bottom 600 - 24 = 576, and the top edge may
  // not go above 0.
  const PreviewGeometry g{-52, 0, 1, {}, {}};
  EXPECT_TRUE(isGeometryOnScreen(g, 800, 600, 100));  // 48 of 100 px still inside
  EXPECT_FALSE(isGeometryOnScreen({-53, 0, 1, {}, {}}, 800, 600, 100));
  EXPECT_TRUE(isGeometryOnScreen({752, 576, 1, {}, {}}, 800, 600, 100));
  EXPECT_FALSE(isGeometryOnScreen({752, 577, 1, {}, {}}, 800, 600, 100));
  EXPECT_FALSE(isGeometryOnScreen({0, -1, 1, {}, {}}, 800, 600, 100));
}

}  // namespace
}  // namespace dad
