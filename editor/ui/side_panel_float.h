#pragma once
// A dock tab detached into a window of its own inside the work area: a bar with the
// tab's label and "Back to dock", the tab's content, and eight edge and corner handles.
// A press anywhere raises it; dragging the bar moves it; the handles resize it (never
// below 180 x 120, a west or north edge keeping the opposite edge in place). Each change
// of place or size is reported to the owner, which keeps the stored list.

#include <functional>
#include <string>

#include <QFrame>
#include <QPoint>
#include <QRect>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace dad {

class FloatingPanelWindow : public QFrame {
  Q_OBJECT

 public:
  FloatingPanelWindow(std::string key, QWidget* host);

  const std::string& key() const { return key_; }
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  void setTexts(const QString& label, const QString& windowName, const QString& dockText, const QString& dockHint);

  std::function<void(QRect geometry)> onGeometry;  // after a move or resize
  std::function<void()> onFocus;
  std::function<void()> onDock;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Edges under the point: bits 1 west, 2 east, 4 north, 8 south.
  int edgesAt(QPoint p) const;

  std::string key_;
  QWidget* bar_ = nullptr;
  QLabel* title_ = nullptr;
  QToolButton* dock_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* content_ = nullptr;
  int edges_ = 0;
  bool moving_ = false;
  QPoint grab_;
  QRect startGeometry_;
  QPoint startGlobal_;
};

}  // namespace dad
