/*
 * Maps a colour text shown by the active variant back to the base palette's text for the same
 * index, letting the text through unchanged when no usable index comes out.
 */
#include "editor/state/palette/variant_color.h"

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"

namespace dad {

std::string colorForDrawing(const Document& doc, const std::string& text) {
  if (text == "transparent" || !doc.palette) return text;
  const PaletteVariant* variant = activeVariant(*doc.palette);
  if (!variant) return text;
  int index = effectivePaletteIndexOf(*doc.palette, variant, parseColor(text));
  if (index <= 0 || static_cast<std::size_t>(index) >= doc.palette->colors.size()) return text;
  return formatColor(doc.palette->colors[static_cast<std::size_t>(index)]);
}

}  // namespace dad
