// The canvas-resize and frame-order drafts: when they count, what they apply.
#include <gtest/gtest.h>

#include "editor/state/edit_drafts.h"

namespace dad {
namespace {

Document threeLayers() {
  Document doc = createDocument(16, 8);
  doc.layers.clear();
  for (const char* id : {"a", "b", "c"}) {
    auto layer = std::make_shared<Layer>();
    layer->id = id;
    layer->name = id;
    doc.layers.push_back(layer);
  }
  return doc;
}

TEST(CanvasResizeDraft, CountsOnlyForItsTabAndSize) {
  std::optional<CanvasResizeDraft> draft = beginCanvasResize("tab-1", 16, 8);
  EXPECT_TRUE(liveResizeDraft(draft, "tab-1", 16, 8));
  EXPECT_FALSE(liveResizeDraft(draft, "tab-2", 16, 8));   // another tab is active
  EXPECT_FALSE(liveResizeDraft(draft, "tab-1", 20, 8));   // resized elsewhere
  EXPECT_EQ(canvasResizeArgs(*draft), (CanvasResizeArgs{16, 8, 0, 0}));
  updateCanvasResize(*draft, {.x0 = -4, .y1 = 10});
  // 4 more on the left, 2 more at the bottom: the old content moves right by 4.
  EXPECT_EQ(canvasResizeArgs(*draft), (CanvasResizeArgs{20, 10, 4, 0}));
  updateCanvasResize(*draft, {.x0 = 2, .y0 = 3});
  EXPECT_EQ(canvasResizeArgs(*draft), (CanvasResizeArgs{14, 7, -2, -3}));
}

TEST(FrameOrderDraft, DragsWithinTheDraftAndEndsWhenTheTreeChanges) {
  Document doc = threeLayers();
  const std::string frame = doc.frames[0]->id;
  std::optional<FrameOrderDraft> draft = beginFrameOrder("tab-1", doc, frame);
  EXPECT_EQ(draft->order, (LayerOrder{"a", "b", "c"}));
  ASSERT_TRUE(dragFrameOrder(*draft, doc, "a", 2));
  EXPECT_EQ(draft->order, (LayerOrder{"b", "c", "a"}));
  // The next drag starts from the draft, not the document.
  ASSERT_TRUE(dragFrameOrder(*draft, doc, "c", 0));
  EXPECT_EQ(draft->order, (LayerOrder{"c", "b", "a"}));
  EXPECT_FALSE(dragFrameOrder(*draft, doc, "c", 0));  // nothing moves
  EXPECT_FALSE(dragFrameOrder(*draft, doc, "zz", 1));
  EXPECT_EQ(draft->order, (LayerOrder{"c", "b", "a"}));
  EXPECT_EQ(frameOrderPreview(*draft).order, draft->order);
  EXPECT_TRUE(liveFrameOrderDraft(draft, "tab-1", doc));
  EXPECT_FALSE(liveFrameOrderDraft(draft, "tab-2", doc));
  Document grown = doc;
  auto extra = std::make_shared<Layer>();
  extra->id = "d";
  grown.layers.push_back(extra);
  EXPECT_FALSE(liveFrameOrderDraft(draft, "tab-1", grown));
  Document noFrame = doc;
  noFrame.frames.clear();
  EXPECT_FALSE(liveFrameOrderDraft(draft, "tab-1", noFrame));
}

}  // namespace
}  // namespace dad
