/*
 * Draws the reference image and the enclosing level of a part, and lets the user adjust the
 * reference's rectangle. The painter class converts float images to QImage and caches one result
 * for each of the two pictures. The editor class keeps only the drag in progress: a press stores
 * the handle and starting rectangle, moves report a new rectangle through onRect, and a double
 * click ends the work through onDone. The rectangle itself belongs to the caller, who passes it to
 * each call.
 */
#include "editor/canvas/overlay_underlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "editor/canvas/overlay_colors.h"

namespace dad {
namespace {

QImage toQImage(const FloatImage& image) {
  // The buffer must hold exactly four bytes per pixel, or the wrapping below would read past its
  // end. Bad sizes give a null image, which both painters skip. The casts come before the product,
  // so it is not computed in int.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return {};
  // This image only borrows the pixels. Converting to another format makes a copy of its own, so
  // the result outlives the source, including the temporary that the grey path passes in.
  const QImage wrapped(image.rgba.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
  return wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRectF screenRect(const CanvasMapping& m, const UnderlayRect& r) {
  const double P = m.pixelSize;
  return {m.originX + r.x * P, m.originY + r.y * P, r.w * P, r.h * P};
}

}  // namespace

const QImage& UnderlayPainter::imageOf(const FloatImageP& source, bool grey) {
  // Conversion runs again only when the source handle or the grey flag differs from last time. A
  // null source is cached as a null image.
  if (source != source_ || grey != grey_) {
    source_ = source;
    grey_ = grey;
    image_ = source ? toQImage(grey ? grayscaleImage(*source) : *source) : QImage();
  }
  return image_;
}

void UnderlayPainter::paint(QPainter& p, const CanvasMapping& m, const UnderlayView& view) {
  const QImage& image = imageOf(view.source, view.desaturate);
  // Written as a negated comparison so that NaN is turned away too.
  if (image.isNull() || !(view.w > 0) || !(view.h > 0)) return;
  const QRectF target = screenRect(m, {view.x, view.y, view.w, view.h});
  // A quarter turn swaps the sides, so the image is drawn with them exchanged. For a 100 by 60
  // target and rot = 1 it is drawn 60 by 100, and the rotation makes it fill 100 by 60. Negative
  // odd turns count as well, since -1 % 2 is -1.
  const bool odd = view.rot % 2 != 0;
  const double dw = odd ? target.height() : target.width();
  const double dh = odd ? target.width() : target.height();
  p.save();
  p.setOpacity(view.opacity);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Painter transforms reach the image in reverse order: flipped first, then rotated, then moved
  // to the target's centre.
  p.translate(target.center());
  p.rotate(90.0 * view.rot);
  p.scale(view.flipH ? -1 : 1, view.flipV ? -1 : 1);
  p.drawImage(QRectF(-dw / 2, -dh / 2, dw, dh), image);
  p.restore();
}

void UnderlayPainter::paintPart(QPainter& p, const CanvasMapping& m, const PartUnderlay& part) {
  if (part.image != partSource_) {
    partSource_ = part.image;
    partImage_ = part.image ? toQImage(*part.image) : QImage();
  }
  if (partImage_.isNull()) return;
  const double P = m.pixelSize;
  p.save();
  p.setOpacity(kPartUnderlayAlpha);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRectF(m.originX + part.x * P, m.originY + part.y * P, partImage_.width() * P, partImage_.height() * P),
              partImage_);
  p.restore();
}

bool UnderlayRectEditor::pointer(QMouseEvent* event, const CanvasMapping& m, const UnderlayRect& rect) {
  const CanvasPoint at = m.toCanvas(event->position().x(), event->position().y());
  const double P = m.pixelSize;
  const auto handle = underlayHandleAt(rect, P, at.x, at.y);
  // A handle can reach beyond the canvas, so it counts as part of the shield there too.
  const bool onShield = m.overCanvas(at) || handle.has_value();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (!onShield) return false;
      // The rectangle is copied at the press, and each move works from that copy and the total
      // distance. Rounding therefore cannot build up over a drag. Other presses on the shield are
      // taken without starting one.
      if (event->button() == Qt::LeftButton && handle) drag_ = Drag{*handle, rect, at.x, at.y};
      return true;
    case QEvent::MouseMove:
      if (!drag_) return onShield;
      if (onRect) onRect(dragUnderlayRect(drag_->start, drag_->handle, (at.x - drag_->x) / P, (at.y - drag_->y) / P));
      return true;
    case QEvent::MouseButtonRelease:
      // Releasing another button leaves a left-button drag running.
      if (drag_ && event->button() == Qt::LeftButton) {
        drag_.reset();
        return true;
      }
      return onShield;
    case QEvent::MouseButtonDblClick:
      if (!onShield) return false;
      drag_.reset();
      if (onDone) onDone();
      return true;
    default: return false;
  }
}

void UnderlayRectEditor::paint(QPainter& p, const CanvasMapping& m, const UnderlayRect& rect) const {
  const QRectF frame = screenRect(m, rect);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kOverlayWhite, 1));
  p.drawRect(frame);
  QPen dashed(kOverlayAccent, 1, Qt::CustomDashLine);
  dashed.setDashPattern({4, 4});
  p.setPen(dashed);
  p.drawRect(frame);
  const double half = kUnderlayHandleSize / 2;
  p.setPen(QPen(kOverlayAccent, 1));
  p.setBrush(kOverlayWhite);
  for (const QPointF& c : {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()})
    p.drawRect(QRectF(c.x() - half, c.y() - half, kUnderlayHandleSize, kUnderlayHandleSize));
  p.restore();
}

Qt::CursorShape UnderlayRectEditor::cursorAt(double x, double y, const CanvasMapping& m,
                                             const UnderlayRect& rect) const {
  const CanvasPoint at = m.toCanvas(x, y);
  // While dragging, the cursor follows the grabbed handle, even if the pointer has moved off it.
  const auto handle = drag_ ? std::optional(drag_->handle) : underlayHandleAt(rect, m.pixelSize, at.x, at.y);
  if (!handle) return Qt::ArrowCursor;
  switch (*handle) {
    case UnderlayHandle::NW:
    case UnderlayHandle::SE: return Qt::SizeFDiagCursor;
    case UnderlayHandle::NE:
    case UnderlayHandle::SW: return Qt::SizeBDiagCursor;
    case UnderlayHandle::Frame: break;
  }
  return Qt::SizeAllCursor;
}

}  // namespace dad
