#pragma once
// The bars across the stage while editing sessions run, in their order (the transform,
// the wave, the path, the canvas resize, a frame's layer order; the underlay's bar is
// placed by its own view), and the two drafts behind the last two: Enter applies and
// Escape cancels a running draft before anything else sees the key.

#include <optional>
#include <string>

#include <QWidget>

#include "editor/state/canvas/edit_drafts.h"
#include "editor/ui/transform_bar.h"
#include "editor/ui/warp_bar.h"

class QVBoxLayout;

namespace dad {

class SessionBars : public QWidget {
  Q_OBJECT

 public:
  SessionBars(WarpStateView editing, ToolMemory& memory, SessionBarHooks hooks, CanvasResizeHooks resize,
              FrameOrderHooks order, QWidget* parent = nullptr);
  ~SessionBars() override;

  // Shows the bars of what runs now.
  void refresh();

  TransformBar* transformBar() const { return warp_; }
  TransformBar* waveBar() const { return wave_; }
  TransformBar* pathBar() const { return path_; }
  TransformBar* resizeBar() const { return resize_; }
  TransformBar* frameOrderBar() const { return order_; }
  // Inserts another view's bar at its place among these (after the transform bar).
  void placeUnderlayBar(QWidget* bar);

  // The canvas-resize drag: the menu entry begins it, the canvas's frame moves it.
  CanvasResizeFlow& canvasResize() { return resizeFlow_; }
  void beginCanvasResize();
  // The frame the canvas shows while the draft counts.
  std::optional<ResizeDraft> resizeFrame() const;
  void moveResizeFrame(const ResizeDraft& frame);
  bool resizeDragShown() const { return resizeDraft(resizeFlow_) != nullptr; }

  // A frame's own layer order: the timeline's frame-order rows begin and drag it.
  FrameOrderFlow& frameOrder() { return orderFlow_; }
  void beginFrameOrder(const std::string& frameId);
  bool dragFrameOrder(const std::string& layerId, int to, const std::vector<std::string>& ids = {});
  bool frameOrderEditing() const { return frameOrderDraft(orderFlow_) != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TransformBar* addBar(const char* objectName, const char* accessibleName);
  void changed();

  WarpStateView editing_;
  ToolMemory& memory_;
  SessionBarHooks hooks_;
  CanvasResizeFlow resizeFlow_;
  FrameOrderFlow orderFlow_;
  WarpBarState warpState_;
  QVBoxLayout* column_ = nullptr;
  TransformBar* warp_ = nullptr;
  TransformBar* wave_ = nullptr;
  TransformBar* path_ = nullptr;
  TransformBar* resize_ = nullptr;
  TransformBar* order_ = nullptr;
};

}  // namespace dad
