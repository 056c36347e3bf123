/*
 * Builds the frame that floating windows share: a title bar with pin and close buttons, a body, a
 * footer and eight resize grips along the edges. Mouse events on the bar and the grips are caught
 * by eventFilter and turned into callbacks; the window does not move or resize itself here.
 * followRecord ties focus, move and pin to a record of the FloatList, while closing and resizing
 * are left to callbacks set by the owner. Unset callbacks are skipped.
 */
#include "editor/canvas/floating_window.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace dad {

namespace {

constexpr int kGrip = 6;
// The order is shared with grips_ and with the rectangles in placeGrips: index i must mean the
// same edge in all three, or a grip would resize the wrong side.
constexpr FloatEdge kEdges[8] = {FloatEdge::N,  FloatEdge::S,  FloatEdge::E,  FloatEdge::W,
                                 FloatEdge::NE, FloatEdge::NW, FloatEdge::SE, FloatEdge::SW};

// Opposite corners lie on one diagonal and share a shape, so the default serves NE and SW.
Qt::CursorShape cursorFor(FloatEdge e) {
  switch (e) {
    case FloatEdge::N:
    case FloatEdge::S: return Qt::SizeVerCursor;
    case FloatEdge::E:
    case FloatEdge::W: return Qt::SizeHorCursor;
    case FloatEdge::NW:
    case FloatEdge::SE: return Qt::SizeFDiagCursor;
    default: return Qt::SizeBDiagCursor;
  }
}

QToolButton* smallButton(QWidget* parent, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setAutoRaise(true);
  // A click on the button leaves the keyboard focus where it was.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The pin is drawn in the text colour (the highlight while pinned): most fonts have no
// pin glyph, and the emoji one showed as a missing-glyph box.
class PinButton : public QToolButton {
 public:
  using QToolButton::QToolButton;
  QSize sizeHint() const override { return {18, 18}; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The base class paints the button's background and its checked or hovered state first; the
    // pin goes on top.
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(isChecked() ? QPalette::Highlight : QPalette::ButtonText);
    // With the origin at the centre, the pin is drawn upright and turned clockwise as a whole: the
    // needle's end at (0, 6) lands at about (-4.2, 4.2), the lower left.
    painter.translate(QRectF(rect()).center());
    painter.rotate(45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(-2.5, -6, 5, 4.5), 1, 1);  // the head
    painter.drawRect(QRectF(-4.5, -1.5, 9, 1.5));              // the plate
    painter.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 0), QPointF(0, 6));  // the needle
  }
};

}  // namespace

void FloatPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (paint) paint(painter);
}
void FloatPicture::mousePressEvent(QMouseEvent* event) {
  // A handler takes the place of the default. Without one, QWidget ignores the press and it
  // travels up to the parent, where FloatingWindow::mousePressEvent can report focus.
  if (press) return press(event);
  QWidget::mousePressEvent(event);
}
void FloatPicture::mouseMoveEvent(QMouseEvent* event) {
  if (move) return move(event);
  QWidget::mouseMoveEvent(event);
}
void FloatPicture::mouseReleaseEvent(QMouseEvent* event) {
  if (release) return release(event);
  QWidget::mouseReleaseEvent(event);
}

void paintChecker(QPainter& painter, const QRectF& rect) {
  constexpr int kSquare = 8;
  painter.save();
  // The last squares may stick out: a width of 20 is covered by squares reaching 24. The clip cuts
  // them off, and save and restore keep it from affecting later painting.
  painter.setClipRect(rect);
  painter.fillRect(rect, QColor(0xff, 0xff, 0xff));
  const QColor dark(0xdd, 0xdd, 0xdd);
  for (int y = 0; y * kSquare < rect.height(); ++y)
    for (int x = (y % 2); x * kSquare < rect.width(); x += 2)
      painter.fillRect(QRectF(rect.x() + x * kSquare, rect.y() + y * kSquare, kSquare, kSquare), dark);
  painter.restore();
}

FloatingWindow::FloatingWindow(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  bar_ = new QWidget(this);
  bar_->setObjectName("floatTitleBar");
  bar_->setFixedHeight(22);
  bar_->setCursor(Qt::SizeAllCursor);
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(6, 0, 2, 0);
  row->setSpacing(2);
  title_ = new QLabel(bar_);
  title_->setMinimumWidth(0);
  // Presses on the text fall through to the bar, whose event filter starts the drag.
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(title_, 1);
  pin_ = new PinButton(bar_);
  pin_->setAutoRaise(true);
  pin_->setFocusPolicy(Qt::NoFocus);
  pin_->setCheckable(true);
  // The click has already flipped the button's check mark by itself; setPinned later sets it from
  // the pinned state it is given.
  connect(pin_, &QToolButton::clicked, this, [this] {
    if (onTogglePin) onTogglePin();
  });
  row->addWidget(pin_);
  close_ = smallButton(bar_, QString::fromUtf8("×"));
  connect(close_, &QToolButton::clicked, this, [this] {
    if (onClose) onClose();
  });
  row->addWidget(close_);
  column->addWidget(bar_);
  body_ = new QWidget(this);
  body_->setObjectName("floatBody");
  new QVBoxLayout(body_);
  body_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(body_, 1);
  auto* foot = new QWidget(this);
  foot->setObjectName("floatFooter");
  footer_ = new QHBoxLayout(foot);
  footer_->setContentsMargins(2, 1, 2, 1);
  footer_->setSpacing(1);
  column->addWidget(foot);
  bar_->installEventFilter(this);
  // The grips belong to no layout. They lie over the other children and are put in place by
  // placeGrips at every resize.
  for (int i = 0; i < 8; ++i) {
    grips_[i] = new QWidget(this);
    grips_[i]->setCursor(cursorFor(kEdges[i]));
    grips_[i]->installEventFilter(this);
  }
}

void FloatingWindow::setTitle(const QString& title, const QString& barHint) {
  title_->setText(title);
  bar_->setToolTip(barHint);
}

void FloatingWindow::setPinned(bool pinned, const QString& hint) {
  pin_->setChecked(pinned);
  pin_->setToolTip(hint);
}

void FloatingWindow::setChromeTexts(const QString& pinName, const QString& closeName, const QString& closeHint) {
  pin_->setAccessibleName(pinName);
  close_->setAccessibleName(closeName);
  close_->setToolTip(closeHint);
}

QToolButton* FloatingWindow::addFooterButton(const QString& text, const QString& name, std::function<void()> onClick) {
  auto* b = smallButton(footer_->parentWidget(), text);
  b->setAccessibleName(name);
  connect(b, &QToolButton::clicked, this, [onClick = std::move(onClick)] {
    if (onClick) onClick();
  });
  footer_->addWidget(b);
  return b;
}

// At 200 x 100 the top grip is (6, 0, 188, 3), the bottom one (6, 94, 188, 6) and the right one
// (194, 6, 6, 88). The top grip has half the thickness, which leaves more of the title bar for
// dragging. Raising keeps the grips above the bar, body and footer, which would otherwise take
// their presses.
void FloatingWindow::placeGrips() {
  const int w = width(), h = height();
  const QRect rects[8] = {{kGrip, 0, w - 2 * kGrip, kGrip / 2},   {kGrip, h - kGrip, w - 2 * kGrip, kGrip},
                          {w - kGrip, kGrip, kGrip, h - 2 * kGrip}, {0, kGrip, kGrip, h - 2 * kGrip},
                          {w - kGrip, 0, kGrip, kGrip},             {0, 0, kGrip, kGrip},
                          {w - kGrip, h - kGrip, kGrip, kGrip},     {0, h - kGrip, kGrip, kGrip}};
  for (int i = 0; i < 8; ++i) {
    grips_[i]->setGeometry(rects[i]);
    grips_[i]->raise();
  }
}

void FloatingWindow::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  placeGrips();
}

void FloatingWindow::mousePressEvent(QMouseEvent* event) {
  if (onFocus) onFocus();
  QFrame::mousePressEvent(event);
}

void FloatingWindow::contextMenuEvent(QContextMenuEvent* event) {
  // Without a handler the default ignores the event, which lets it go on to the parent.
  if (!onContextMenu) return QFrame::contextMenuEvent(event);
  event->accept();
  onContextMenu(event->globalPos());
}

bool FloatingWindow::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return QFrame::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  // The window moves under the pointer during a drag, so positions inside the bar would shift with
  // it. The parent's coordinates stay put and match x() and y().
  const QPointF inParent = parentWidget() ? parentWidget()->mapFromGlobal(mouse->globalPosition()) : mouse->globalPosition();
  if (watched == bar_) {
    // Qt sends the double click in place of the second press, so it starts no drag.
    if (type == QEvent::MouseButtonDblClick) {
      if (onTitleDoubleClick) onTitleDoubleClick();
      return true;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      if (onFocus) onFocus();
      drag_ = FloatDrag::press({inParent.x(), inParent.y()}, {static_cast<double>(x()), static_cast<double>(y())});
      return true;
    }
    if (type == QEvent::MouseMove && drag_) {
      const Point2 to = drag_->move({inParent.x(), inParent.y()});
      if (onMove) onMove(to.x, to.y);
      return true;
    }
    if (type == QEvent::MouseButtonRelease && drag_) {
      // Read before the reset destroys it. A press and release without movement ends the drag but
      // reports no move, and drag_ is already empty when onMoveEnd runs.
      const bool moved = drag_->moved;
      drag_.reset();
      if (moved && onMoveEnd) onMoveEnd();
      return true;
    }
    // Other mouse events, such as a right press, go on to the bar as usual.
    return false;
  }
  for (int i = 0; i < 8; ++i) {
    if (watched != grips_[i]) continue;
    const QPoint global = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      if (onFocus) onFocus();
      // Distances are counted from the press, not from the last move: pressed at (300, 200) and
      // now at (310, 195) gives 10, -5. The receiver must apply them to the geometry it had at
      // onGripPress, or they would add up.
      gripStart_ = global;
      gripMoved_ = false;
      if (onGripPress) onGripPress(kEdges[i]);
    } else if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
      gripMoved_ = true;
      if (onGripMove) onGripMove(kEdges[i], global.x() - gripStart_.x(), global.y() - gripStart_.y());
    } else if (type == QEvent::MouseButtonRelease && gripMoved_) {
      gripMoved_ = false;
      if (onGripEnd) onGripEnd();
    }
    // Grips swallow every mouse event handled here, other buttons included, so nothing reaches
    // what lies beneath.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

Point2 FloatingWindow::placeOnStage(double x, double y) const {
  const QWidget* stage = parentWidget();
  // A missing stage, or one without a size yet, counts as 4000 wide and high, so a position is not
  // squeezed into an empty area.
  const double stageW = stage && stage->width() > 0 ? stage->width() : 4000;
  const double stageH = stage && stage->height() > 0 ? stage->height() : 4000;
  return keptOnStage(x, y, width(), stageW, stageH);
}

FloatPicture* FloatingWindow::addPicture(const char* name, std::function<void(QPainter&)> paint) {
  auto* picture = new FloatPicture(body());
  picture->setObjectName(name);
  body()->layout()->addWidget(picture);
  picture->paint = std::move(paint);
  return picture;
}

// `id` is a function asked at each event, so the window follows whichever record it stands for at
// that moment. The list is held by reference and must outlive these callbacks. Moves pass through
// placeOnStage first, so the list receives the adjusted position and not the raw one. Focus, move
// and pin handlers set earlier are replaced.
void FloatingWindow::followRecord(FloatList& list, std::function<std::string()> id) {
  onFocus = [&list, id] { list.focusFloat(id()); };
  onMove = [this, &list, id](double x, double y) {
    const Point2 at = placeOnStage(x, y);
    list.moveFloat(id(), at.x, at.y);
  };
  onTogglePin = [&list, id] { list.toggleFloatPin(id()); };
}

void FloatingWindow::setBarTexts(const FloatHost& host, const QString& windowName, const QString& title,
                                 const QString& barHint, bool pinned, const QString& closeHint) {
  setAccessibleName(windowName);
  setTitle(title, barHint);
  // The hint depends on the state, so this has to be called again whenever the pin changes.
  setPinned(pinned, host.textFor(pinned ? "float.pinOnHint" : "float.pinOffHint"));
  setChromeTexts(host.textFor("float.pinAria"), host.textFor("float.closeAria"), closeHint);
}

}  // namespace dad
