/*
 * Works out what one pen or eraser sample writes, in two stages. sampleColors runs once per
 * sample: it picks the ink, finds or adds the palette colours and prepares the ramp or blend
 * table. inkedIndex then runs for each pixel and turns the old index into the new one, using that
 * prepared SampleColors. Shade and blend depend on the pixel underneath, so they have no base
 * index and report what they met through InkNotes, which can outlive the sample.
 */
#include "editor/state/tools/pen_inks.h"

#include <algorithm>
#include <map>
#include <string>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/state/tools/tool_options.h"

namespace dad {

namespace {

// Makes an empty palette when the document has none. paintSample dereferences doc.palette after
// sampleColors, and relies on this having run.
Palette& paletteOf(Document& doc) {
  if (!doc.palette) doc.palette = std::make_shared<Palette>();
  return *doc.palette;
}

// The index of a colour text, added when missing: 0 for a transparent one, -1 when the
// palette is full.
int colorIndex(Palette& palette, const std::string& text) {
  return findOrAddPaletteColor(palette, parseColor(text));
}

// An index outside the palette reads as 0, transparent black.
Color baseColorAt(const Palette& palette, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < palette.colors.size()
             ? palette.colors[static_cast<std::size_t>(index)]
             : 0;
}

const Ramp* findRamp(const Document& doc, const std::optional<std::string>& id) {
  if (!id) return nullptr;
  for (const Ramp& ramp : doc.ramps)
    if (ramp.id == *id) return &ramp;
  return nullptr;
}

// Builds the reverse lookup from palette index to ramp position, so shading a pixel needs no
// search.
ShadeRamp shadeRampOf(const Ramp& ramp, const Palette& palette) {
  ShadeRamp out;
  out.indices = ramp.indices;
  out.positionOf.fill(-1);
  std::vector<std::string> hexes;
  for (std::size_t k = 0; k < ramp.indices.size(); ++k) {
    const int index = ramp.indices[k];
    // A repeated index keeps its first position: for {5, 9, 5}, index 5 maps to 0.
    if (index >= 0 && index < 256 && out.positionOf[static_cast<std::size_t>(index)] < 0)
      out.positionOf[static_cast<std::size_t>(index)] = static_cast<int>(k);
    hexes.push_back(formatColor(baseColorAt(palette, index)));
  }
  // A ramp that gets darker toward its end is walked backwards to lighten.
  out.step = rampDirection(hexes) == "back" ? -1 : 1;
  return out;
}

// Which ink the pen lays down: shade needs a ramp, blend a partly transparent colour.
SampleInk penInk(const Document& doc, const StrokeContext& ctx, Color drawing) {
  switch (ctx.options.inks.inks.pen) {
    case Ink::Solid:
      return SampleInk::Solid;
    case Ink::Dither:
      return SampleInk::Dither;
    case Ink::Shade:
      // Without a ramp shade falls back to solid; sampleColors dereferences findRamp on the
      // strength of this check.
      return findRamp(doc, ctx.activeRampId) ? SampleInk::Shade : SampleInk::Solid;
    case Ink::Blend: {
      // Alpha is the low byte. At 0 or 255 there is nothing to mix, so the colour is laid down as
      // solid; 128, for example, blends.
      const int alpha = static_cast<int>(drawing & 0xFF);
      return alpha > 0 && alpha < 255 ? SampleInk::Blend : SampleInk::Solid;
    }
  }
  return SampleInk::Solid;
}

// Every distinct colour of the brush cells found or added; false when one does not fit.
bool resolveBrushColors(SampleColors& colors, Palette& palette, const BrushOffsets& offsets) {
  // Brush cells often share colours, so each distinct text is looked up in the palette once.
  // brushIndices stays parallel to `offsets`, because paintSample reads it by offset number.
  std::map<std::string, int> indexOf;
  colors.brushIndices.reserve(offsets.size());
  for (const BrushOffset& offset : offsets) {
    const std::string text = offset.color.value_or("transparent");
    auto [it, fresh] = indexOf.try_emplace(text, 0);
    if (fresh) it->second = colorIndex(palette, text);
    if (it->second < 0) return false;
    colors.brushIndices.push_back(it->second);
  }
  return true;
}

// Moves one step along the ramp. With ramp {4, 7, 9}, step 1 and toLight, old 7 sits at position 1
// and becomes 9; old 9 is clamped to position 2 and stays 9, which plot treats as no change.
// sawRamp is still set then, so endStroke can report the clamp.
std::optional<int> shadedIndex(SampleColors& colors, InkNotes& notes, int old) {
  ShadeNotes& shade = notes.shade ? *notes.shade : notes.shade.emplace();
  shade.toLight = colors.toLight;
  const int k = old >= 0 && old < 256 ? colors.ramp.positionOf[static_cast<std::size_t>(old)] : -1;
  if (k < 0) {
    shade.sawOutside = true;
    return std::nullopt;
  }
  shade.sawRamp = true;
  const int last = static_cast<int>(colors.ramp.indices.size()) - 1;
  const int d = colors.toLight ? colors.ramp.step : -colors.ramp.step;
  const int next = colors.ramp.indices[static_cast<std::size_t>(std::clamp(k + d, 0, last))];
  // The result is stored in a byte, so an index outside 0 to 255 leaves the pixel alone.
  if (next < 0 || next > 255) return std::nullopt;
  return next;
}

std::optional<int> blendedIndex(SampleColors& colors, InkNotes& notes, Palette& palette, int old) {
  // Each old index is blended once per sample and the result kept, including -1 for a full
  // palette, so the search is not repeated for every pixel.
  int& index = colors.blendIndexOf[static_cast<std::size_t>(old)];
  if (index == -2)
    index = findOrAddPaletteColor(palette, blendOver(colors.blend, baseColorAt(palette, old)));
  if (index < 0) {
    notes.blendPaletteFull = true;
    return std::nullopt;
  }
  return index;
}

}  // namespace

std::optional<SampleColors> sampleColors(Document& doc, const StrokeContext& ctx,
                                         const BrushOffsets& offsets, bool erase, bool alt,
                                         bool colorBrush) {
  SampleColors colors;
  Palette& palette = paletteOf(doc);
  // Erasing keeps the defaults, solid ink with index 0. Returning before any colour lookup lets it
  // work with a full palette.
  if (erase || toolTraits(ctx.tool).erases) return colors;
  if (colorBrush) {
    if (!resolveBrushColors(colors, palette, offsets)) return std::nullopt;
    return colors;
  }
  const std::string drawingText = ctx.drawingColor ? ctx.drawingColor() : "transparent";
  const Color drawing = parseColor(drawingText);
  colors.ink = ctx.tool == ToolId::Pen ? penInk(doc, ctx, drawing) : SampleInk::Solid;
  switch (colors.ink) {
    case SampleInk::Shade:
      colors.ramp = shadeRampOf(*findRamp(doc, ctx.activeRampId), palette);
      // `alt` reverses the configured direction: Lighter with alt compares true with true and
      // gives darker.
      colors.toLight = (ctx.options.inks.shadeDir == ShadeDir::Lighter) != alt;
      // Shade and blend return before the lookup below, so the drawing colour itself is not added
      // to the palette for them.
      return colors;
    case SampleInk::Blend:
      colors.blend = drawing;
      colors.blendIndexOf.fill(-2);
      return colors;
    case SampleInk::Solid:
    case SampleInk::Dither:
      break;
  }
  colors.index = findOrAddPaletteColor(palette, drawing);
  if (colors.index < 0) return std::nullopt;
  if (colors.ink == SampleInk::Dither) {
    colors.tile = ditherTileFor(ctx.options.inks.pattern).value_or(*ditherTileFor("d12"));
    // Otherwise `second` stays empty, and pixels the tile misses keep their old index.
    if (ctx.options.inks.ditherBg == DitherBg::Bg) {
      const int second =
          colorIndex(palette, ctx.secondDrawingColor ? ctx.secondDrawingColor() : "transparent");
      if (second < 0) return std::nullopt;
      colors.second = second;
    }
  }
  return colors;
}

std::optional<int> inkedIndex(SampleColors& colors, InkNotes& notes, Palette& palette, int base,
                              int old, int x, int y, bool changed) {
  switch (colors.ink) {
    case SampleInk::Solid:
      return base;
    case SampleInk::Dither:
      if (ditherHit(colors.tile, x, y)) return colors.index;
      return colors.second;
    case SampleInk::Shade:
      // Shade and blend act once per changed pixel. Without this, overlapping samples of one
      // stroke would shift or mix the same pixel again and again.
      if (changed) return std::nullopt;
      return shadedIndex(colors, notes, old);
    case SampleInk::Blend:
      if (changed) return std::nullopt;
      return blendedIndex(colors, notes, palette, old);
  }
  return std::nullopt;
}

}  // namespace dad
