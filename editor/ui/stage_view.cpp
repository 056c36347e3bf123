/*
 * Paints RGBA pixels supplied by two callbacks, asked anew on every paint, so the widget stores no
 * image and its owner calls update() when the content changes.
 */
#include "editor/ui/stage_view.h"

#include <algorithm>

#include <QImage>
#include <QPainter>

namespace dad::ui {

// Integer division rounds down: a 64x32 canvas in 300x200 gives min(4, 6) = 4. A canvas larger
// than the area gives 0, raised to 1, and is then cut off at the widget's edges.
int fittingZoom(QSize canvas, QSize area) {
  if (canvas.isEmpty()) return 1;
  return std::max(1, std::min(area.width() / canvas.width(), area.height() / canvas.height()));
}

StageView::StageView(std::function<PixelsRef()> pixels, std::function<QSize()> canvasSize, QWidget* parent)
    : QWidget(parent), pixels_(std::move(pixels)), canvasSize_(std::move(canvasSize)) {
  setObjectName("stage");
  setMinimumSize(64, 64);
}

void StageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QSize canvas = canvasSize_();
  const PixelsRef pixels = pixels_();
  if (canvas.isEmpty() || !pixels) return;
  const auto expected = static_cast<std::size_t>(canvas.width()) * static_cast<std::size_t>(canvas.height()) * 4;
  // A buffer too short for the reported size is not drawn, since QImage would read past its end.
  if (pixels->size() < expected) return;
  // QImage wraps the bytes without copying them, so pixels must stay in scope until drawImage
  // returns.
  const QImage image(pixels->data(), canvas.width(), canvas.height(), canvas.width() * 4, QImage::Format_RGBA8888);
  const int zoom = fittingZoom(canvas, size());
  const QSize shown = canvas * zoom;
  const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.fillRect(target, palette().color(QPalette::Base));
  painter.drawImage(target, image);
}

}  // namespace dad::ui
