/*
 * Builds a movable, resizable panel frame inside a host widget and turns mouse input into new
 * geometry. The bar's events are handled in eventFilter, which drags the window; presses on the
 * frame's own border reach the mouse handlers, which resize it. Both paths change the geometry
 * live and report it through onGeometry once, on release. The callbacks are tested before each
 * call, so an owner may leave them unset.
 */
#include "editor/ui/side_panel_float.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/ui/changed_only.h"

namespace dad {
namespace {

// The same width serves as the layout's margin and as the hit band in edgesAt. The margin keeps
// children off the border, so presses there reach the frame itself.
constexpr int grip = 5;
constexpr int minW = 180;
constexpr int minH = 120;

}  // namespace

FloatingPanelWindow::FloatingPanelWindow(std::string key, QWidget* host) : QFrame(host), key_(std::move(key)) {
  setObjectName("floatingPanel");
  setFrameShape(QFrame::StyledPanel);
  setMouseTracking(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(grip, grip, grip, grip);
  column->setSpacing(0);
  bar_ = new QWidget(this);
  bar_->setObjectName("floatingPanelBar");
  bar_->installEventFilter(this);
  auto* line = new QHBoxLayout(bar_);
  line->setContentsMargins(6, 2, 2, 2);
  title_ = new QLabel(bar_);
  line->addWidget(title_, 1);
  dock_ = new QToolButton(bar_);
  dock_->setAutoRaise(true);
  line->addWidget(dock_);
  column->addWidget(bar_);
  body_ = new QVBoxLayout();
  column->addLayout(body_, 1);
  connect(dock_, &QToolButton::clicked, this, [this] {
    if (onDock) onDock();
  });
  // Children receive their own presses, so only a filter on the application lets the window see
  // them all.
  qApp->installEventFilter(this);
}

// Reparenting hides a widget in Qt, hence the show() at the end. Null only clears the stored
// pointer.
void FloatingPanelWindow::setContent(QWidget* content) {
  content_ = content;
  if (!content) return;
  content->setParent(this);
  body_->addWidget(content);
  content->show();
}

void FloatingPanelWindow::setTexts(const QString& label, const QString& windowName, const QString& dockText,
                                   const QString& dockHint) {
  title_->setText(label);
  setNameIfNew(this, windowName);
  dock_->setText(dockText);
  setNameIfNew(dock_, dockText);
  setTipIfNew(dock_, dockHint);
}

// Corners combine two bits: the point (2, 2) gives 1 | 4 = 5, north-west.
int FloatingPanelWindow::edgesAt(QPoint p) const {
  int edges = 0;
  if (p.x() < grip) edges |= 1;
  if (p.x() >= width() - grip) edges |= 2;
  if (p.y() < grip) edges |= 4;
  if (p.y() >= height() - grip) edges |= 8;
  return edges;
}

bool FloatingPanelWindow::eventFilter(QObject* watched, QEvent* event) {
  // A press anywhere inside raises the window before its children see it.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w == this || isAncestorOf(w)) {
      raise();
      if (onFocus) onFocus();
    }
  }
  if (watched != bar_) return QFrame::eventFilter(watched, event);
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) {
        moving_ = true;
        // The grab point is kept in window coordinates. With the window at (100, 50), a press at
        // host point (130, 60) stores (30, 10), and a pointer at (200, 90) then moves the window
        // to (170, 80).
        grab_ = mapFromGlobal(mouse->globalPosition().toPoint());
      }
      return true;
    case QEvent::MouseMove:
      if (moving_) move(parentWidget()->mapFromGlobal(mouse->globalPosition().toPoint()) - grab_);
      return true;
    case QEvent::MouseButtonRelease:
      if (moving_ && onGeometry) onGeometry(geometry());
      moving_ = false;
      return true;
    default: return false;
  }
}

void FloatingPanelWindow::mousePressEvent(QMouseEvent* event) {
  edges_ = event->button() == Qt::LeftButton ? edgesAt(event->position().toPoint()) : 0;
  startGeometry_ = geometry();
  startGlobal_ = event->globalPosition().toPoint();
}

void FloatingPanelWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!edges_) {
    const int e = edgesAt(event->position().toPoint());
    const bool diagonal = (e & 3) && (e & 12);
    setCursor(!e ? Qt::ArrowCursor
                 : diagonal ? (((e & 1) != 0) == ((e & 4) != 0) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                 : (e & 3) ? Qt::SizeHorCursor
                           : Qt::SizeVerCursor);
    return;
  }
  // The offset is taken from the press, not the last move, so clamping at the minimum size builds
  // up no drift.
  const QPoint d = event->globalPosition().toPoint() - startGlobal_;
  QRect g = startGeometry_;
  if (edges_ & 2) g.setWidth(std::max(minW, startGeometry_.width() + d.x()));
  if (edges_ & 8) g.setHeight(std::max(minH, startGeometry_.height() + d.y()));
  if (edges_ & 1) {
    const int w = std::max(minW, startGeometry_.width() - d.x());
    // QRect::right() is left + width - 1, hence the + 1. From left 100 and width 300, dragging 200
    // right clamps w to 180 and sets left to 400 - 180 = 220; the right edge stays at 399.
    g.setLeft(startGeometry_.right() + 1 - w);
  }
  if (edges_ & 4) {
    const int h = std::max(minH, startGeometry_.height() - d.y());
    g.setTop(startGeometry_.bottom() + 1 - h);
  }
  setGeometry(g);
}

void FloatingPanelWindow::mouseReleaseEvent(QMouseEvent*) {
  if (edges_ && onGeometry) onGeometry(geometry());
  edges_ = 0;
}

}  // namespace dad
