#pragma once
// The navigation overlay: while the zoom tool, the hand tool, Space or Space with
// Meta or Alt is in force it lies over the whole stage, takes every pointer event and
// turns drags into scrolling, zoom steps, zoom marquees and zoom scrubs. Its own right
// click opens no menu. Alt is followed from the keys and from every pointer move; Space
// from the keys pressed while no text field has the focus.

#include <functional>

#include <QWidget>

#include "editor/state/canvas/navigation_gesture.h"

class QAbstractScrollArea;

namespace dad {

struct NavigationInputs {
  // The mode from the Space keys the overlay follows (spacePan, spaceZoom).
  std::function<NavMode(bool spacePan, bool spaceZoom)> mode;
  std::function<int()> pixelSize;
};

// The magnifier cursors (hot spot 11, 11) and the grab hands.
QCursor navigationQCursor(const std::string& name);

class NavigationOverlay : public QWidget {
  Q_OBJECT

 public:
  // `stage` scrolls; the overlay covers its viewport. Without a host scrollTo the
  // overlay scrolls the stage itself.
  NavigationOverlay(QAbstractScrollArea* stage, NavigationInputs inputs, NavigationHost host);

  // Shows and raises the overlay while a mode is on, hides it otherwise; the frame
  // calls it whenever the tool or the Space keys change.
  void refresh();
  const NavigationGesture& gesture() const { return gesture_; }
  bool spacePan() const { return spacePan_; }
  bool spaceZoom() const { return spaceZoom_; }
  // Space panning begins (Space pressed alone); the overlay's own grab cursor shows
  // either way.
  std::function<void()> onSpacePanStart;
  // The overlay takes Space before the window's other key filters, installed later,
  // that would consume it; again at each press, so Escape ends its drag and nothing else.
  void takeKeysFirst();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  NavMode mode() const;
  void updateCursor();

  QAbstractScrollArea* stage_;
  QWidget* viewport_;
  NavigationInputs inputs_;
  NavigationHost host_;
  NavigationGesture gesture_;
  bool alt_ = false;
  bool spacePan_ = false;   // Space held alone
  bool spaceZoom_ = false;  // Space held with Meta or Alt
};

}  // namespace dad
