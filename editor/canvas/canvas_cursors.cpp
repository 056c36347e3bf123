/*
 * Resolves a cursor name to a QCursor, first from a table of platform shapes and otherwise by
 * painting a 24 x 24 image. canvasQCursor is the way in: it keeps what it made in a map that lasts
 * as long as the process, and calls makeCursor only for a name it has not met. The drawn cursors
 * pair white with ink so that they show on light and dark pixels alike. As they are pixmaps, they
 * need a running GUI application and its main thread.
 */
#include "editor/canvas/canvas_cursors.h"

#include <map>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "editor/canvas/overlay_colors.h"

namespace dad {
namespace {

// `path` stroked white `halo` wide, then in ink `ink` wide, on a 24 x 24 image.
QCursor strokedCursor(const QPainterPath& path, double halo, double ink, int hotX, int hotY,
                      const QPainterPath& filled = {}) {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing, true);
  // White goes down first and wider, so a rim stays on both sides of the ink: 3.5 under 1.5 leaves
  // 1 pixel each side. In the other order the white would cover the ink.
  for (const auto& [color, width] : {std::pair{kOverlayWhite, halo}, std::pair{kOverlayInk, ink}}) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(path, pen);
  }
  if (!filled.isEmpty()) p.fillPath(filled, kOverlayInk);
  p.end();
  return QCursor(pix, hotX, hotY);
}

// The crosshair is centred on (9, 9), the hot spot, and the badge on (17.5, 17.5). The 'x' arms
// are scaled by 0.8, running from 14.7 to 20.3, because a diagonal of full size would look longer
// than the plus. A glyph other than 'x' and '+' gives the minus.
QCursor selectionModeCursor(char glyph) {
  QPainterPath path;
  path.moveTo(9, 2);
  path.lineTo(9, 16);
  path.moveTo(2, 9);
  path.lineTo(16, 9);
  const double c = 17.5, arm = 3.5;
  if (glyph == 'x') {
    path.moveTo(c - arm * 0.8, c - arm * 0.8);
    path.lineTo(c + arm * 0.8, c + arm * 0.8);
    path.moveTo(c + arm * 0.8, c - arm * 0.8);
    path.lineTo(c - arm * 0.8, c + arm * 0.8);
  } else {
    path.moveTo(c - arm, c);
    path.lineTo(c + arm, c);
    if (glyph == '+') {
      path.moveTo(c, c - arm);
      path.lineTo(c, c + arm);
    }
  }
  return strokedCursor(path, 3.5, 1.5, 9, 9);
}

// A pipette with its tip at the lower left.
QCursor pipetteCursor() {
  QPainterPath path;
  path.moveTo(2.5, 21.5);
  path.lineTo(4, 17);
  path.lineTo(13, 8);
  path.moveTo(11, 6);
  path.lineTo(18, 13);
  path.moveTo(15, 9);
  path.lineTo(19, 5);
  // The arc starts at 225 degrees, about (18.2, 5.8), and arcTo joins it to the current point with
  // a line. The negative sweep runs clockwise over the upper left to about (21.8, 2.2), which
  // rounds the bulb.
  path.arcTo(17.5, 1.5, 5, 5, 225, -180);
  path.lineTo(15, 9);
  path.moveTo(16, 11);
  path.lineTo(7, 20);
  path.lineTo(2.5, 21.5);
  return strokedCursor(path, 3.5, 2, 2, 22);
}

QCursor dotCursor() {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(kOverlayWhite);
  p.drawEllipse(QPointF(12, 12), 2, 2);
  p.setBrush(kOverlayInk);
  p.drawEllipse(QPointF(12, 12), 1.25, 1.25);
  p.end();
  return QCursor(pix, 12, 12);
}

// A thick plus, as the platforms draw "cell".
QCursor cellCursor() {
  QPainterPath path;
  path.addRect(9, 3, 6, 18);
  path.addRect(3, 9, 18, 6);
  // Merging the two bars into one outline keeps the stroke below from drawing their edges across
  // the middle of the plus.
  QPainterPath outline = path.simplified();
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(outline, kOverlayWhite);
  p.strokePath(outline, QPen(kOverlayInk, 1.5));
  p.end();
  return QCursor(pix, 12, 12);
}

// A three-quarter circle with an arrow head.
QCursor rotateCursor() {
  QPainterPath path;
  // Moves to the top of the circle, (12, 5), without drawing; arcTo alone would add a line from
  // the origin. The 270 degrees run counter-clockwise and end at the right, so the gap is the
  // upper right quarter and the arrow head at the top points into it.
  path.arcMoveTo(5, 5, 14, 14, 90);
  path.arcTo(5, 5, 14, 14, 90, 270);
  path.moveTo(12, 1.5);
  path.lineTo(15, 5);
  path.lineTo(12, 8.5);
  return strokedCursor(path, 3.5, 1.5, 12, 12);
}

QCursor makeCursor(const std::string& name) {
  static const std::map<std::string, Qt::CursorShape> shapes = {
      {"crosshair", Qt::CrossCursor},       {"move", Qt::SizeAllCursor},          {"copy", Qt::DragCopyCursor},
      {"nwse-resize", Qt::SizeFDiagCursor}, {"nesw-resize", Qt::SizeBDiagCursor}, {"ns-resize", Qt::SizeVerCursor},
      {"ew-resize", Qt::SizeHorCursor},     {"default", Qt::ArrowCursor},         {"grab", Qt::OpenHandCursor},
      {"grabbing", Qt::ClosedHandCursor},
  };
  if (const auto it = shapes.find(name); it != shapes.end()) return it->second;
  if (name == "select-add") return selectionModeCursor('+');
  if (name == "select-subtract") return selectionModeCursor('-');
  if (name == "select-intersect") return selectionModeCursor('x');
  if (name == "eyedropper") return pipetteCursor();
  if (name == "dot") return dotCursor();
  if (name == "cell") return cellCursor();
  if (name == "rotate") return rotateCursor();
  return Qt::CrossCursor;
}

}  // namespace

QCursor canvasQCursor(const std::string& name) {
  static std::map<std::string, QCursor> made;
  auto it = made.find(name);
  // A name that fell back to the crosshair is stored too, so the map gains one entry for each
  // distinct name asked for.
  if (it == made.end()) it = made.emplace(name, makeCursor(name)).first;
  return it->second;
}

}  // namespace dad
