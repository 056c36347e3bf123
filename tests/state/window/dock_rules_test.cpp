/*
 * Checks the rules for docked tabs and for panels floated out of the dock. The floats are an
 * ordered list keyed by panel, which the operations edit in place and which is saved as text in a
 * key-value store.
 */
#include "editor/state/window/dock_rules.h"

#include <gtest/gtest.h>

using namespace dad;

namespace {

TEST(DockTabs, ANewTabBecomesActiveElseTheActiveStaysElseTheFirst) {
  using V = std::vector<std::string>;
  // Arguments are the tabs before, the tabs now and the active key.
  EXPECT_EQ(activeDockTab({"layers"}, {"layers", "slice"}, "layers"), "slice");  // the first slice appeared
  EXPECT_EQ(activeDockTab({"layers", "slice"}, {"layers", "slice"}, "slice"), "slice");
  EXPECT_EQ(activeDockTab({"layers", "slice"}, {"layers"}, "slice"), "layers");
  EXPECT_EQ(activeDockTab(V{}, V{}, "layers"), "");
  EXPECT_EQ(chipName({"layers", "Layers", 3, false}), "Layers (3)");
  EXPECT_EQ(chipName({"agent", "AI Agent", std::nullopt, true}), "AI Agent");
}

TEST(PanelFloatList, ReadingKeepsGoodEntriesOnceRoundedAndAtLeastTheMinimum) {
  auto floats = parsePanelFloats(
      R"([{"key":"layers","x":10.4,"y":0,"w":100,"h":90},{"key":"layers","x":5,"y":5,"w":300,"h":300},
          {"key":"","x":0,"y":0,"w":1,"h":1},{"key":"slice","x":0,"y":0,"w":0,"h":10},
          {"key":"deformer","x":"1","y":0,"w":200,"h":200},7,{"key":"symbol","x":-3.5,"y":2.5,"w":200.6,"h":130}])");
  // The second "layers", the empty key, the zero width, the text x and the bare 7 are dropped. 100
  // x 90 grows to the 180 x 120 minimum, and halves round upwards: -3.5 becomes -3 and 2.5 becomes
  // 3.
  EXPECT_EQ(floats, (PanelFloats{{"layers", 10, 0, 180, 120}, {"symbol", -3, 3, 201, 130}}));
  for (const char* bad : {"", "{}", "null", "[", "\"x\""}) EXPECT_TRUE(parsePanelFloats(bad).empty()) << bad;
  EXPECT_EQ(parsePanelFloats(panelFloatsText(floats)), floats);
}

TEST(PanelFloatList, DetachTwiceRaisesAndTheOperationsKeepTheirBounds) {
  PanelFloats floats;
  detachPanel(floats, "layers", 10, 20);
  detachPanel(floats, "slice", 30, 40);
  detachPanel(floats, "layers", 99, 99);
  // Detaching "layers" again moves it to the end but ignores 99, 99.
  EXPECT_EQ(floats, (PanelFloats{{"slice", 30, 40, 240, 380}, {"layers", 10, 20, 240, 380}}));
  // Width and height come first, then x and y; nullopt leaves y at 40.
  resizePanelFloat(floats, "slice", 10, 500.4, 1.6, std::nullopt);
  movePanelFloat(floats, "layers", -2.5, 7.5);
  focusPanelFloat(floats, "slice");
  EXPECT_EQ(floats, (PanelFloats{{"layers", -2, 8, 240, 380}, {"slice", 2, 40, 180, 500}}));
  dockPanel(floats, "layers");
  EXPECT_EQ(floats.size(), 1u);

  // 1200 - 304 = 896, and 48 + 2 * 24 = 96. A width of 100 would go negative and is held at 0, but
  // a width of 0 gives 644.
  EXPECT_EQ(detachPosition(1200, 2), (FloatPosition{896, 96}));
  EXPECT_EQ(detachPosition(0, 0), (FloatPosition{644, 48}));
  EXPECT_EQ(detachPosition(100, 1), (FloatPosition{0, 72}));

  MemoryKeyValueStore store;
  EXPECT_TRUE(loadPanelFloats(store).empty());
  savePanelFloats(store, floats);
  EXPECT_EQ(loadPanelFloats(store), floats);
}

}  // namespace
