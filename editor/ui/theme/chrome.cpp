/*
 * Draws flat boxes with optional 1 px edges and round corners, and attaches them to widgets
 * without subclassing. An event filter, owned by the widget as its child, calls the shared paint
 * function on each paint event before the widget handles it. That function reads every colour from
 * the palette it is given, while the text helpers change a widget's own palette or font and leave
 * the unset parts to inheritance.
 */
#include "editor/ui/theme/chrome.h"

#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace dad {

namespace {

// A box with round corners, the way the chrome has always looked: the fill's outline
// runs through the middle of the 1 px edges (when there are edges), the edges are
// strips with eighths of a circle at the corners, all antialiased.
QPainterPath roundedFill(const QRectF& r, qreal radius, int edge) {
  // With radius 6 and a 1 px edge, d is 11 and half is 0.5: each corner arc has radius 5.5 around
  // a centre 6 px in from both sides. Without edges the arc takes the full radius and the outline
  // meets the rectangle itself.
  const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height(), d = 2 * radius - edge, half = edge / 2.0;
  QPainterPath path;
  path.moveTo(x + radius, y + half);
  path.lineTo(x + w - radius, y + half);
  // Qt measures angles counter-clockwise from three o'clock, so starting at 90 with a span of -90
  // runs clockwise from the top to the right side, the way the whole outline goes.
  path.arcTo(x + w - 2 * radius + half, y + half, d, d, 90, -90);
  path.lineTo(x + w - half, y + h - radius);
  path.arcTo(x + w - 2 * radius + half, y + h - 2 * radius + half, d, d, 0, -90);
  path.lineTo(x + radius, y + h - half);
  path.arcTo(x + half, y + h - 2 * radius + half, d, d, 270, -90);
  path.lineTo(x + half, y + radius);
  path.arcTo(x + half, y + half, d, d, 180, -90);
  path.closeSubpath();
  return path;
}

// One edge's strip, then its two corners' eighths of a circle.
void roundedEdge(QPainter& painter, const QRectF& strip, const QRectF& arcA, int startA, int spanA,
                 const QRectF& arcB, int startB, int spanB, const QColor& ink) {
  // The strip is filled without a pen, as an outline would spill past its single pixel; the arcs
  // then need the pen and no brush.
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawRect(strip);
  painter.setPen(QPen(ink, 1, Qt::SolidLine, Qt::SquareCap));
  painter.setBrush(Qt::NoBrush);
  // drawArc takes sixteenths of a degree: a span of 45 is passed as 720.
  painter.drawArc(arcA, startA * 16, spanA * 16);
  painter.drawArc(arcB, startB * 16, spanB * 16);
}

// Neighbouring edges share a corner's quarter circle, 45 degrees each: at the top right, the top
// edge draws from 45 to 90 and the right edge from 45 down to 0. The strips stop a radius short of
// the corners to leave room for them.
void roundedEdges(QPainter& painter, const QRectF& r, qreal radius, const QColor& ink) {
  const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height(), d = 2 * radius - 1;
  const qreal left = x + 0.5, right = x + w - 2 * radius + 0.5, top = y + 0.5, bottom = y + h - 2 * radius + 0.5;
  roundedEdge(painter, QRectF(x + radius, y + h - 1, w - 2 * radius, 1), QRectF(left, bottom, d, d), -90, -45,
              QRectF(right, bottom, d, d), -90, 45, ink);
  roundedEdge(painter, QRectF(x + w - 1, y + radius, 1, h - 2 * radius), QRectF(right, top, d, d), 45, -45,
              QRectF(right, bottom, d, d), 315, 45, ink);
  roundedEdge(painter, QRectF(x, y + radius, 1, h - 2 * radius), QRectF(left, top, d, d), 135, 45,
              QRectF(left, bottom, d, d), 180, 45, ink);
  roundedEdge(painter, QRectF(x + radius, y, w - 2 * radius, 1), QRectF(left, top, d, d), 135, -45,
              QRectF(right, top, d, d), 45, 45, ink);
}

// Paints a widget's chrome as the first thing of each of its paint events.
class ChromePainter : public QObject {
 public:
  ChromePainter(QWidget* widget, Chrome chrome) : QObject(widget), chrome_(chrome) { setObjectName(kName); }
  static constexpr const char* kName = "dadChromePainter";
  Chrome chrome_;

 protected:
  // Answering false lets the widget's own painting follow on top. The painter lives only inside
  // the inner block, so it has ended before the widget opens its own.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      auto* widget = static_cast<QWidget*>(watched);
      QPainter painter(widget);
      paintChrome(painter, widget->rect(), widget->palette(), chrome_);
    }
    return false;
  }
};

}  // namespace

void paintChrome(QPainter& painter, const QRectF& rect, const QPalette& palette, const Chrome& chrome) {
  painter.save();
  const bool round = chrome.radius > 0;
  if (chrome.fill != QPalette::NoRole) {
    if (round) {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.fillPath(roundedFill(rect, chrome.radius, chrome.edges ? 1 : 0), palette.brush(chrome.fill));
    } else {
      painter.fillRect(rect, palette.brush(chrome.fill));
    }
  }
  const QColor ink = palette.color(QPalette::Mid);
  painter.setRenderHint(QPainter::Antialiasing);
  if (round) {
    // Round corners draw edges only when all four are asked for; any smaller set draws none here.
    if (chrome.edges == EdgeAll) roundedEdges(painter, rect, chrome.radius, ink);
  } else {
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (chrome.edges & EdgeBottom) painter.fillRect(QRectF(x, y + h - 1, w, 1), ink);
    if (chrome.edges & EdgeRight) painter.fillRect(QRectF(x + w - 1, y, 1, h), ink);
    if (chrome.edges & EdgeLeft) painter.fillRect(QRectF(x, y, 1, h), ink);
    if (chrome.edges & EdgeTop) painter.fillRect(QRectF(x, y, w, 1), ink);
  }
  painter.restore();
}

void setChrome(QWidget* widget, Chrome chrome) {
  // Found by name: without a meta-object of its own, a cast cannot tell it from any child.
  auto* painter = static_cast<ChromePainter*>(widget->findChild<QObject*>(ChromePainter::kName, Qt::FindDirectChildrenOnly));
  // The filter is installed only once per widget; later calls just swap the chrome it holds, so
  // fills never stack up.
  if (!painter) {
    painter = new ChromePainter(widget, chrome);
    widget->installEventFilter(painter);
  }
  painter->chrome_ = chrome;
  widget->update();
}

void useTextColor(QWidget* widget, const QColor& color) {
  // Starting from an empty palette keeps every other role inherited. It replaces the widget's
  // whole palette, so roles set on it earlier are dropped too.
  QPalette palette;
  if (color.isValid()) palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

void showAsError(QWidget* widget, bool error) { useTextColor(widget, error ? kErrorText : QColor()); }

void useDemiBold(QWidget* widget) {
  // Only the weight is set on this fresh font, which is what leaves size and family to
  // inheritance; an earlier font set on the widget is replaced.
  QFont font;
  font.setWeight(QFont::DemiBold);
  widget->setFont(font);
}

}  // namespace dad
