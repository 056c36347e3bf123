/*
 * Checks which layer topLayerAt names for one pixel of one frame, using a 4 x 4 document with a
 * single frame. Layers are added bottom to top and painted by id. The search must return the last
 * one in doc.layers that is visible, unlocked and painted at that pixel, or nullopt when none is.
 */
#include "editor/state/top_layer.h"

#include <gtest/gtest.h>

#include <string>

namespace top_layer_test {

using namespace dad;

namespace {

struct Fixture {
  Document doc;
  std::string frame = "frame-1";

  Fixture() {
    doc.width = 4;
    doc.height = 4;
    doc.frames.push_back(std::make_shared<Frame>(Frame{frame, 100, std::nullopt}));
  }

  // A layer on top of the list; `paint` sets its pixel at (x, y) in the frame.
  Layer& add(const std::string& id, LayerKind kind = LayerKind::Image,
             std::optional<std::string> parent = std::nullopt) {
    // The document holds shared pointers, so the returned reference stays valid when later layers
    // are added.
    auto layer = std::make_shared<Layer>();
    layer->id = id;
    layer->kind = kind;
    layer->parentId = std::move(parent);
    doc.layers.push_back(layer);
    return *layer;
  }
  void paint(const std::string& id, int x, int y, std::uint8_t index = 1) {
    (*ensureCel(doc, id, frame)->pixels)[static_cast<std::size_t>(y * doc.width + x)] = index;
  }
};

}  // namespace

TEST(TopLayer, SkipsLayersHiddenOrLockedThemselvesOrThroughTheirGroup) {
  Fixture f;
  // Every layer that must be skipped is added above "bottom" and painted at (1, 1), so failing to
  // skip any of them would return its id instead.
  f.add("bottom");
  f.paint("bottom", 1, 1);
  f.add("hidden-group", LayerKind::Group).visible = false;
  f.add("in-hidden", LayerKind::Image, "hidden-group");
  f.paint("in-hidden", 1, 1);
  f.add("locked-group", LayerKind::Group).locked = true;
  f.add("in-locked", LayerKind::Image, "locked-group");
  f.paint("in-locked", 1, 1);
  f.add("locked").locked = true;
  f.paint("locked", 1, 1);
  f.add("hidden").visible = false;
  f.paint("hidden", 1, 1);
  f.add("top");
  f.paint("top", 2, 2);  // a cel that is empty at (1, 1)

  EXPECT_EQ(topLayerAt(f.doc, f.frame, 1, 1), "bottom");
  EXPECT_EQ(topLayerAt(f.doc, f.frame, 2, 2), "top");
  EXPECT_EQ(topLayerAt(f.doc, f.frame, 0, 0), std::nullopt);
  EXPECT_EQ(topLayerAt(f.doc, "frame-2", 1, 1), std::nullopt);
}

TEST(TopLayer, WalksTheDocumentsListNotTheFramesOrder) {
  Fixture f;
  f.add("a");
  f.add("b");
  f.paint("a", 3, 3, 2);
  f.paint("b", 3, 3, 5);
  // This order ends with "a", while doc.layers ends with "b"; the expected "b" shows that the
  // frame's own order is not consulted.
  f.doc.frames[0]->layerOrder = std::vector<std::string>{"b", "a"};
  EXPECT_EQ(topLayerAt(f.doc, f.frame, 3, 3), "b");
}

TEST(TopLayer, NothingOffTheCanvas) {
  Fixture f;
  f.add("a");
  // The whole canvas is painted so that a missing range check would show up: at width 4, (4, 0)
  // works out as index 4, which is the painted pixel (0, 1).
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) f.paint("a", x, y);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}})
    EXPECT_EQ(topLayerAt(f.doc, f.frame, x, y), std::nullopt) << x << "," << y;
  EXPECT_EQ(topLayerAt(f.doc, f.frame, 3, 3), "a");
}

}  // namespace top_layer_test
