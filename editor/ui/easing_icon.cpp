/*
 * Samples an easing function into a polyline and paints it at single and double resolution, so the
 * icon stays sharp on dense screens.
 */
#include "editor/ui/easing_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "editor/core/animation/easing.h"

namespace dad {

QIcon easingIcon(std::string_view easing, const QColor& color, int size) {
  constexpr int kSamples = 24;
  QIcon icon;
  for (int ratio : {1, 2}) {
    const int device = size * ratio;
    // For size 16 at ratio 2 the pixmap is 32 wide, the inset 4 and the span 24.
    const double inset = 2.0 * ratio;
    const double span = device - 2 * inset;
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    QPainterPath curve;
    for (int i = 0; i <= kSamples; ++i) {
      const double t = static_cast<double>(i) / kSamples;
      // Pixmap y grows downwards, hence 1 - ease: at size 16, ratio 1, an eased 0 lands at y 14
      // and 1 at y 2.
      const QPointF at(inset + t * span, inset + (1 - ease(t, easing)) * span);
      if (i == 0)
        curve.moveTo(at);
      else
        curve.lineTo(at);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5 * ratio, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(curve);
    painter.end();
    // Set after painting, since the coordinates above are already in device pixels.
    pixmap.setDevicePixelRatio(ratio);
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace dad
