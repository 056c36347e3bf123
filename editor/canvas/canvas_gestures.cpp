/*
 * Covers the stage's viewport with a see-through widget and passes its pointer events to a
 * NavigationGesture, which is handed the host for its effects. Keys come in through an
 * application-wide event filter, which keeps the two Space flags and alt_. The mode is not stored:
 * mode() asks the caller's function anew with those flags, and refresh shows or hides the overlay
 * by the answer. Pointer handlers read Alt first, then feed the gesture, then update the cursor
 * and repaint.
 */
#include "editor/canvas/canvas_gestures.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include "editor/canvas/overlay_colors.h"
#include "editor/canvas/overlay_transform.h"
#include "editor/ui/key_filter.h"
#include "editor/ui/scrim_dialog.h"

namespace dad {
namespace {

// A magnifier with a plus or a minus: white strokes under ink, hot spot at the lens's
// centre.
QCursor magnifier(bool zoomIn) {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path;
  // The lens's edge lies at about (15.6, 15.6) on the diagonal, so the handle from (16, 16)
  // appears to grow out of it.
  path.addEllipse(QPointF(11, 11), 6.5, 6.5);
  path.moveTo(16, 16);
  path.lineTo(21.5, 21.5);
  path.moveTo(8, 11);
  path.lineTo(14, 11);
  if (zoomIn) {
    path.moveTo(11, 8);
    path.lineTo(11, 14);
  }
  for (const auto& [color, width] : {std::pair{kOverlayWhite, 3.5}, std::pair{kOverlayInk, 1.5}}) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    p.strokePath(path, pen);
  }
  p.end();
  return QCursor(pix, 11, 11);
}

}  // namespace

QCursor navigationQCursor(const std::string& name) {
  if (name == "grab") return Qt::OpenHandCursor;
  if (name == "grabbing") return Qt::ClosedHandCursor;
  if (name == "zoom-in") return magnifier(true);
  if (name == "zoom-out") return magnifier(false);
  return Qt::ArrowCursor;
}

NavigationOverlay::NavigationOverlay(QAbstractScrollArea* stage, NavigationInputs inputs, NavigationHost host)
    : QWidget(stage->viewport()), stage_(stage), viewport_(stage->viewport()), inputs_(std::move(inputs)), host_(std::move(host)) {
  // The default is put in place once, so the gesture can be given host_ without a check for this
  // case. The casts drop the fraction, and the scroll bars hold the value within their own range.
  if (!host_.scrollTo) {
    host_.scrollTo = [this](double left, double top) {
      stage_->horizontalScrollBar()->setValue(static_cast<int>(left));
      stage_->verticalScrollBar()->setValue(static_cast<int>(top));
    };
  }
  setObjectName("navigationOverlay");
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  // The viewport's filter serves resizing. The application's serves the keys, which go to the
  // widget with the focus and not to the overlay lying over the stage.
  stage->viewport()->installEventFilter(this);
  qApp->installEventFilter(this);
  hide();
}

// Qt asks the filter installed last before the others, so removing this one and installing it
// again moves it ahead of those added since.
void NavigationOverlay::takeKeysFirst() {
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);
}

NavMode NavigationOverlay::mode() const {
  return inputs_.mode ? inputs_.mode(spacePan_, spaceZoom_) : NavMode::None;
}

void NavigationOverlay::refresh() {
  const bool on = mode() != NavMode::None;
  // The overlay may stay up while the mode changes, say from panning to zooming, so the cursor is
  // set even when there is nothing to show or hide.
  if (on == isVisible()) {
    updateCursor();
    return;
  }
  if (on) {
    // Resizes are followed only while the overlay is visible, so the size is taken afresh each
    // time it is shown.
    setGeometry(stage_->viewport()->rect());
    show();
    raise();
    updateCursor();
  } else {
    // A hidden overlay gets no release to end its drag and ignores Alt, so neither may be carried
    // over to the next time it shows.
    gesture_.cancel();
    alt_ = false;
    hide();
  }
}

void NavigationOverlay::updateCursor() {
  const NavMode m = mode();
  const bool zoomMode = m == NavMode::Zoom || m == NavMode::Loupe;
  setCursor(navigationQCursor(navigationCursor(m, gesture_.panning(), zoomMode && alt_)));
}

void NavigationOverlay::mousePressEvent(QMouseEvent* event) {
  event->accept();
  takeKeysFirst();  // Escape during the drag is the drag's
  alt_ = event->modifiers().testFlag(Qt::AltModifier);
  if (event->button() == Qt::RightButton) {
    gesture_.pressSecondary();
  } else if (event->button() == Qt::LeftButton) {
    gesture_.pressPrimary(mode(), event->position().x(), event->position().y(),
                          stage_->horizontalScrollBar()->value(), stage_->verticalScrollBar()->value(),
                          inputs_.pixelSize ? inputs_.pixelSize() : 1);
  }
  updateCursor();
  update();
}

void NavigationOverlay::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  alt_ = event->modifiers().testFlag(Qt::AltModifier);
  gesture_.move(mode(), event->position().x(), event->position().y(), host_);
  updateCursor();
  update();
}

void NavigationOverlay::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  alt_ = event->modifiers().testFlag(Qt::AltModifier);
  // Only the left button ends a gesture here. Letting go of another button leaves a drag in
  // progress alone.
  if (event->button() != Qt::LeftButton) return;
  const NavMode m = mode();
  const bool zoomMode = m == NavMode::Zoom || m == NavMode::Loupe;
  gesture_.release(m, event->position().x(), event->position().y(), zoomMode && alt_, host_);
  updateCursor();
  update();
}

void NavigationOverlay::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void NavigationOverlay::paintEvent(QPaintEvent*) {
  if (const auto rect = gesture_.marquee()) {
    QPainter p(this);
    paintZoomMarquee(p, *rect);
  }
}

bool NavigationOverlay::eventFilter(QObject* watched, QEvent* event) {
  // Compared by the remembered pointer: while the stage is being destroyed its
  // viewport still reports events but the stage is no scroll area any more.
  if (watched == viewport_ && event->type() == QEvent::Resize && isVisible()) {
    setGeometry(viewport_->rect());
    return false;
  }
  const auto type = event->type();
  // The filter sees the events of the whole application, so anything but a key leaves early.
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Auto-repeats change no flag, so holding Space down starts the mode once.
  if (key->key() == Qt::Key_Space && type != QEvent::ShortcutOverride && !key->isAutoRepeat()) {
    const bool down = type == QEvent::KeyPress;
    // Space is the focused control's, and no pan starts under a dialog.
    if (down && (keepsSpace(QApplication::focusWidget()) || !ScrimDialog::shownOver(stage_).empty())) return false;
    // A release is taken only if its press was. A control that was given the press, such as a text
    // field, also gets the release.
    if (!down && !spacePan_ && !spaceZoom_) return false;
    const auto mods = key->modifiers();
    const bool panning = spacePan_;
    // Both flags follow from `down`: Alt+Space gives zoom and no pan, Space alone gives pan and no
    // zoom, and a release clears both whatever modifiers are held.
    spaceZoom_ = down && (mods.testFlag(Qt::AltModifier) || mods.testFlag(Qt::MetaModifier));
    spacePan_ = down && !spaceZoom_;
    refresh();
    // Runs after refresh, so the overlay is already up to date, and only on the change into
    // panning.
    if (spacePan_ && !panning && onSpacePanStart) onSpacePanStart();
    return true;
  }
  if (!isVisible()) return false;
  if (key->key() == Qt::Key_Alt && type != QEvent::ShortcutOverride) {
    alt_ = type == QEvent::KeyPress;
    updateCursor();
    // Alt is noted but passed on, so the rest of the window still sees it.
    return false;
  }
  if (key->key() == Qt::Key_Escape && gesture_.pending()) {
    if (type == QEvent::KeyPress) {
      gesture_.escape();
      updateCursor();
      update();
    }
    // Accepting the ShortcutOverride makes Qt deliver Escape as a key press instead of firing a
    // shortcut bound to it. That press then comes back through this filter and reaches escape()
    // above.
    key->accept();
    return true;
  }
  return false;
}

}  // namespace dad
