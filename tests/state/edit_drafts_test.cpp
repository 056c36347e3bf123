// The canvas-resize and frame-order drafts: when they count, what they apply.
#include <gtest/gtest.h>

#include "editor/state/canvas/edit_drafts.h"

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

// A window around the canvas-resize drag that records what the flow asks of it.
struct ResizeWindow {
  std::string tab = "tab-1";
  int width = 16, height = 8;
  bool floating = true, transform = true;
  std::vector<std::string> calls;
  std::vector<CanvasResizeArgs> resized;

  CanvasResizeFlow flow() {
    return {{[this] { return tab; }, [this] { return width; }, [this] { return height; },
             [this] { return floating; },
             [this] {
               calls.push_back("commitFloating");
               floating = false;
             },
             [this] { return transform; },
             [this] {
               calls.push_back("dismissTransform");
               transform = false;
             },
             [this](const CanvasResizeArgs& a) { resized.push_back(a); }},
            std::nullopt};
  }
};

TEST(CanvasResizeFlow, BeginsCleanAppliesOnceAndCancelsWithoutResizing) {
  ResizeWindow w;
  CanvasResizeFlow flow = w.flow();
  beginCanvasResize(flow);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"commitFloating", "dismissTransform"}));
  ASSERT_TRUE(resizeDraft(flow));
  EXPECT_EQ(resizeFrameOf(*resizeDraft(flow)), (ResizeDraft{0, 0, 16, 8}));
  // The canvas frame's drag arrives as a whole rectangle.
  updateCanvasResizeDraft(flow, patchOf({-2, 0, 16, 12}));
  applyCanvasResize(flow);
  EXPECT_FALSE(flow.draft);
  EXPECT_EQ(w.resized, (std::vector<CanvasResizeArgs>{{18, 12, 2, 0}}));
  applyCanvasResize(flow);  // nothing left to apply
  EXPECT_EQ(w.resized.size(), 1u);

  beginCanvasResize(flow);
  EXPECT_EQ(w.calls.size(), 2u);  // nothing floating or running this time
  cancelCanvasResize(flow);
  EXPECT_FALSE(resizeDraft(flow));
  // A draft that stopped counting (another tab became active) applies nothing.
  beginCanvasResize(flow);
  w.tab = "tab-2";
  EXPECT_FALSE(resizeDraft(flow));
  applyCanvasResize(flow);
  EXPECT_EQ(w.resized.size(), 1u);
}

TEST(CanvasResizeFrame, AHandleDragReportsOnlyChanges) {
  const ResizeDraft frame{0, 0, 8, 8};  // at zoom 2: the e handle sits at (16, 8)
  EXPECT_FALSE(pressResizeHandle(frame, 2, {8, 8}));  // inside the frame, no handle
  const auto drag = pressResizeHandle(frame, 2, {16, 8});
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->handle, "e");
  EXPECT_FALSE(moveResizeHandle(*drag, frame, {16.9, 9}, 2, false));  // under a pixel
  EXPECT_EQ(moveResizeHandle(*drag, frame, {21, 30}, 2, false), (ResizeDraft{0, 0, 11, 8}));
  // Measured from the press, not from the frame shown last.
  EXPECT_EQ(moveResizeHandle(*drag, {0, 0, 11, 8}, {12, 8}, 2, false), (ResizeDraft{0, 0, 6, 8}));
}

struct OrderWindow {
  Document doc = threeLayers();
  std::string tab = "tab-1";
  std::vector<std::optional<FrameOrderPreview>> previews;
  std::vector<std::pair<std::string, LayerOrder>> written;

  FrameOrderFlow flow() {
    return {{[this] { return tab; }, [this]() -> const Document& { return doc; },
             [this](const std::string& frame, const LayerOrder& order) {
               written.emplace_back(frame, order);
               return true;
             },
             [this](std::optional<FrameOrderPreview> p) { previews.push_back(std::move(p)); }},
            std::nullopt};
  }
};

TEST(FrameOrderFlow, PreviewsEachStepAndWritesOnlyOnApply) {
  OrderWindow w;
  FrameOrderFlow flow = w.flow();
  beginFrameOrder(flow, "no-such-frame");
  EXPECT_FALSE(flow.draft);
  EXPECT_TRUE(w.previews.empty());

  const std::string frame = w.doc.frames[0]->id;
  beginFrameOrder(flow, frame);
  ASSERT_EQ(w.previews.size(), 1u);
  EXPECT_EQ(w.previews[0]->order, (LayerOrder{"a", "b", "c"}));
  EXPECT_TRUE(dragFrameOrder(flow, "a", 2));
  EXPECT_EQ(w.previews.back()->order, (LayerOrder{"b", "c", "a"}));
  EXPECT_FALSE(dragFrameOrder(flow, "a", 2));  // an impossible move previews nothing new
  EXPECT_EQ(w.previews.size(), 2u);
  applyFrameOrder(flow);
  EXPECT_FALSE(w.previews.back());  // the preview is cleared
  EXPECT_EQ(w.written, (std::vector<std::pair<std::string, LayerOrder>>{{frame, {"b", "c", "a"}}}));

  beginFrameOrder(flow, frame);
  EXPECT_TRUE(dragFrameOrder(flow, "c", 0));
  cancelFrameOrder(flow);
  EXPECT_FALSE(w.previews.back());
  EXPECT_EQ(w.written.size(), 1u);
  // Once the layer tree changes the draft no longer counts: apply writes nothing.
  beginFrameOrder(flow, frame);
  auto extra = std::make_shared<Layer>();
  extra->id = "d";
  w.doc.layers.push_back(extra);
  EXPECT_FALSE(dragFrameOrder(flow, "a", 0));
  applyFrameOrder(flow);
  EXPECT_EQ(w.written.size(), 1u);
}

}  // namespace
}  // namespace dad
