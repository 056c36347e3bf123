/*
 * Paints the gradient glyph, 8 cells wide and 7 high, into one pixmap for normal and one for
 * double density screens.
 */
#include "editor/ui/pixel_icons.h"

#include <algorithm>

#include <QPainter>
#include <QPixmap>

#include "editor/state/tools/tool_rail_rules.h"

namespace dad {

QIcon gradientIcon(const QColor& color, int size) {
  const auto glyph = gradientGlyph();
  QIcon icon;
  for (int ratio : {1, 2}) {
    // Painted in device pixels, whole pixels per cell, so the edges stay crisp.
    const int device = size * ratio;
    // Size 16 at ratio 2 gives 32 device pixels, cells of 3, left (32 - 24) / 2 = 4 and top (32 -
    // 21) / 2 = 5. The minimum of 1 keeps cells visible below 10 pixels.
    const int cell = std::max(1, device / 10);
    const int left = (device - 8 * cell) / 2;
    const int top = (device - 7 * cell) / 2;
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 8; ++x)
        if (glyph[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          painter.fillRect(left + x * cell, top + y * cell, cell, cell, color);
    painter.end();
    // Set after painting, since the painter would otherwise scale its coordinates by the ratio.
    pixmap.setDevicePixelRatio(ratio);
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace dad
