#pragma once
// A document preview floating over the stage: any tab's document at its own zoom,
// frame, colour variant and view orientation, optionally tiled, in a view box that
// pans, and playing its animation by itself. Every change goes to the float list.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "editor/canvas/floating_window.h"
#include "editor/core/model/editor.h"
#include "editor/core/render/composite_types.h"
#include "editor/state/scoped_timer.h"
#include "editor/state/timeline/playback.h"

class QLabel;

namespace dad {

struct PreviewInput {
  FloatWindow record;
  std::string title;
  std::shared_ptr<Editor> editor;
  bool activeTab = false;        // the preview shows the active tab
  int canvasFrame = 0;           // the canvas's frame, followed while synced
  PixelsRef live;                // the canvas's live composite of that frame, if it applies
  std::optional<FrameRange> playbackLoop;
  std::string playbackDir = "forward";
  bool eyedropActive = false;
};

class PreviewFloat : public FloatingWindow {
  Q_OBJECT

 public:
  PreviewFloat(FloatList& list, FloatHost& host, QWidget* parent = nullptr);

  void setInput(PreviewInput input);
  const PreviewInput& input() const { return in_; }
  bool playing() const { return playing_; }
  bool synced() const;
  int shownFrame() const;
  PreviewSize viewSize() const;
  std::vector<ContextMenuItem> menuItems();

 private:
  const Document& doc() const { return in_.editor->doc(); }
  bool tiledX() const;
  bool tiledY() const;
  void rebuildFooter();
  void refreshPicture();
  void paintPicture(QPainter& painter);
  void pickAt(QPointF pos);
  void armPlayback();
  void fitSlice(const Slice& slice);

  FloatList& list_;
  FloatHost& host_;
  PreviewInput in_;
  FloatPicture* picture_ = nullptr;
  QImage image_;
  struct Key {
    const Editor* editor = nullptr;
    std::int64_t revision = -1;
    int frame = -1;
    std::optional<std::string> variant;
    const void* live = nullptr;
    bool operator==(const Key&) const = default;
  } key_;
  bool playing_ = false;
  bool startedOnce_ = false;
  int pingpong_ = 1;
  ScopedTimer timer_;
  int armedFrame_ = -1;
  std::optional<FloatPan> pan_;
  QPointF panStart_;
  std::optional<FloatResize> resize_;
};

}  // namespace dad
