/*
 * Shows a small picture of an indexed image inside a fixed square. setImage stores its input and
 * has render turn it into the cached shown_, so paintEvent just draws that cache and a frame.
 */
#include "editor/ui/layer_thumb.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "editor/core/colour/color.h"
#include "editor/core/values/js_value.h"

namespace dad {

// Small pictures grow by a whole factor: 10x6 in a box of 30 becomes 30x18. Larger ones shrink to
// at most size * q on the long side, never above their own size: 64x16 with q 2 becomes 60x15. The
// floor of 1 keeps a very thin picture from vanishing.
QSize layerThumbCanvas(int w, int h, int size, int q) {
  const int m = std::max(w, h);
  if (m <= 0) return {};
  const int k = size / m;
  if (k >= 1) return {w * k, h * k};
  const int d = std::min(size * q, m);
  auto side = [&](int s) { return std::max(1, static_cast<int>(jsRound(static_cast<double>(s) * d / m))); };
  return {side(w), side(h)};
}

LayerThumb::LayerThumb(int size, QWidget* parent) : QWidget(parent), size_(size) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool LayerThumb::setImage(RenderImageP image, CropBoxP crop, CanvasSize canvas) {
  // The image is compared by pointer, so changed pixels need a new image object to show up. set_
  // lets the first call through even when everything is empty.
  if (set_ && image == image_ && sameRect(crop.get(), crop_.get()) && canvas.width == canvas_.width &&
      canvas.height == canvas_.height)
    return false;
  set_ = true;
  image_ = std::move(image);
  crop_ = std::move(crop);
  canvas_ = canvas;
  render();
  update();
  return true;
}

void LayerThumb::render() {
  CropBox box = crop_ ? *crop_ : CropBox{0, 0, canvas_.width, canvas_.height};
  // A display ratio of 1.25 gives 1 and 1.5 gives 2.
  const int q = std::clamp(static_cast<int>(jsRound(devicePixelRatioF())), 1, 3);
  const QSize out = layerThumbCanvas(box.w, box.h, size_, q);
  shown_ = QImage();
  // With any part missing shown_ stays null and just the frame is painted.
  if (out.isEmpty() || !image_ || !image_->pixels || !image_->palette) return;
  const Pixels& px = *image_->pixels;
  const PaletteHex& hex = *image_->palette;
  std::vector<QRgb> colors(hex.size());
  for (std::size_t i = 0; i < hex.size(); ++i) {
    const Color c = parseColor(hex[i]);
    colors[i] = qRgba(static_cast<int>(c >> 24), static_cast<int>((c >> 16) & 0xff), static_cast<int>((c >> 8) & 0xff),
                      static_cast<int>(c & 0xff));
  }
  shown_ = QImage(out, QImage::Format_ARGB32_Premultiplied);
  shown_.fill(Qt::transparent);
  for (int y = 0; y < out.height(); ++y) {
    // Nearest pixel by integer division: with 6 source rows on 18, output rows 0 to 2 read row 0
    // and 3 to 5 read row 1.
    const int sy = box.y + y * box.h / out.height();
    auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int sx = box.x + x * box.w / out.width();
      // A crop may reach past the canvas; that part stays transparent.
      if (sx < 0 || sy < 0 || sx >= canvas_.width || sy >= canvas_.height) continue;
      const auto at = static_cast<std::size_t>(sy) * static_cast<std::size_t>(canvas_.width) + static_cast<std::size_t>(sx);
      if (at >= px.size()) continue;
      const std::uint8_t index = px[at];
      // Index 0 is transparent, and an index beyond the palette is skipped as well.
      if (index == 0 || index >= colors.size() || qAlpha(colors[index]) == 0) continue;
      line[x] = qPremultiply(colors[index]);
    }
  }
}

void LayerThumb::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  if (shown_.isNull()) return;
  // Drawn at its own pixel size inside the box, whatever the display's ratio.
  const qreal ratio = shown_.width() > size_ || shown_.height() > size_ ? devicePixelRatioF() : 1.0;
  QImage img = shown_;
  // Set on a copy, so shown_ keeps its plain pixel size. At ratio 2 a 60x15 picture covers 30x7.5
  // and lands at 0, 11.25.
  img.setDevicePixelRatio(ratio);
  const QSizeF shown = QSizeF(img.size()) / ratio;
  const QPointF at((size_ - shown.width()) / 2, (size_ - shown.height()) / 2);
  p.drawImage(at, img);
}

}  // namespace dad
