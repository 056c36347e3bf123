/*
 * Swaps "auto" for the caller's default, then parses the text into a QColor, alpha included.
 */
#include "editor/canvas/overlay_colors.h"

#include "editor/core/colour/color.h"

namespace dad {

QColor overlayColor(std::string_view text, std::string_view automatic) {
  const Rgba c = unpackRgba(parseColor(text == "auto" ? automatic : text));
  return QColor(c.r, c.g, c.b, c.a);
}

}  // namespace dad
