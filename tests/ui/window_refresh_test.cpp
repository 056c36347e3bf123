// The refresh after an agent's op that touches only pixels: the panels around the
// canvas neither re-lay themselves out nor repaint, and the canvas repaints no more
// than its viewport.

#include <gtest/gtest.h>

#include "tests/ui/widget_churn.h"
#include "tests/ui/window_fixture.h"

namespace dad {
namespace {

using test::WindowFixture;

struct WindowRefresh : WindowFixture {
  void draw(int x, const char* color = "#ff0000") {
    const Json op = {{"op", "drawPixels"},
                     {"layerId", frame->editing().activeLayerId()},
                     {"pixels", {{{"x", x}, {"y", 1}, {"color", color}}}}};
    ASSERT_TRUE(frame->editing().runOp(op).ok);
    settle();
    test::flushPaints();
  }
};

TEST_F(WindowRefresh, APixelOpReLaysNothingOutAndLeavesTheSidePanelsAndBarsUnpainted) {
  start();
  draw(0);
  test::WidgetChurn churn;
  churn.watch(frame.get());
  draw(1);
  EXPECT_TRUE(churn.layouts.empty()) << churn.report();
  EXPECT_TRUE(churn.restyles.empty()) << churn.report();
  // What the pixel shows in: the canvas, its layer's thumbnail, its timeline cell.
  for (const auto& [path, n] : churn.paints) {
    for (const char* untouched : {"#panelTopSlot/", "#toolOptionsBar/", "#timelineBar/", "QScrollBar#"})
      EXPECT_EQ(path.find(untouched), std::string::npos) << path;
    // The canvas repaints its changed cells inside its viewport, never the whole stage.
    EXPECT_FALSE(path.ends_with("MainCanvas#stage/")) << path;
    EXPECT_NE(path, "dad::AppWindow#appFrame/") << path;
  }
}

}  // namespace
}  // namespace dad
