/*
 * Lays the draft out in its bitmap font and derives from the result the bounds of the drawn cells
 * and the list of characters the font lacks.
 */
#include "editor/state/tools/text_draft.h"

#include <algorithm>
#include <span>

#include "editor/core/raster/bitmap_font.h"
#include "editor/core/raster/text_layout.h"

namespace dad {

std::optional<TextPreview> textPreviewOf(const TextStamp& draft) {
  if (draft.text.empty()) return std::nullopt;
  const DecodedBitmapFont* font = getBitmapFont(draft.font);
  if (!font) return std::nullopt;
  TextLayoutOptions options;
  options.scale = draft.scale;
  options.letterSpacing = draft.letterSpacing;
  options.lineHeight = draft.lineHeight;
  options.tofu = true;
  TextLayout layout = layoutText(draft.text, *font, options);
  TextPreview preview{std::move(layout.points), layout.width, layout.height, {}};
  // The bounds start from a real point, because starting from 0 would stretch them: points at x 3
  // to 7 would get minX 0. Without points the defaults stay, where max is below min.
  if (!preview.points.empty()) {
    preview.minX = preview.maxX = preview.points.front().x;
    preview.minY = preview.maxY = preview.points.front().y;
  }
  for (const PixelPoint& p : preview.points) {
    preview.minX = std::min(preview.minX, p.x);
    preview.maxX = std::max(preview.maxX, p.x);
    preview.minY = std::min(preview.minY, p.y);
    preview.maxY = std::max(preview.maxY, p.y);
  }
  for (const char32_t c : layout.missing) preview.missing.push_back(charactersText(std::span(&c, 1), ""));
  return preview;
}

}  // namespace dad
