/*
 * Renders a drag into a scratch buffer instead of the document. The drag's op is built and parsed,
 * then plotted with small role numbers in place of colours, and a last pass swaps each role for
 * its RGBA bytes. Both previews follow this path and differ in where their colours come from.
 */
#include "editor/state/tools/draw_preview.h"

#include <string>

#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/ops/draw_ops.h"
#include "editor/state/document_reads.h"

namespace dad {

namespace {

// The roles plotted into a scratch buffer are 1-based positions in `colors`.
PreviewPixels rgbaOf(const Pixels& roles, const std::vector<std::string>& colors) {
  // Starts fully transparent, so skipped pixels need no writing. With colours {red, blue}, role 2
  // paints blue, while role 0 means untouched and role 3 has no colour; both are skipped.
  PreviewPixels out(roles.size() * 4, 0);
  std::vector<Rgba> rgba;
  // Colours are parsed once here rather than once per pixel.
  for (const std::string& c : colors) rgba.push_back(unpackRgba(parseColor(c)));
  for (std::size_t i = 0; i < roles.size(); ++i) {
    const int role = roles[i];
    if (role == 0 || static_cast<std::size_t>(role) > rgba.size()) continue;
    const Rgba& c = rgba[static_cast<std::size_t>(role - 1)];
    if (c.a == 0) continue;
    out[i * 4] = static_cast<std::uint8_t>(c.r);
    out[i * 4 + 1] = static_cast<std::uint8_t>(c.g);
    out[i * 4 + 2] = static_cast<std::uint8_t>(c.b);
    out[i * 4 + 3] = static_cast<std::uint8_t>(c.a);
  }
  return out;
}

}  // namespace

std::optional<PreviewPixels> shapePreviewPixels(const ToolOpContext& ctx, PixelPoint from, PixelPoint to,
                                                const std::optional<std::vector<int>>& iso) {
  const auto op = drawShapeOp(ctx, from.x, from.y, to.x, to.y, iso);
  if (!op) return std::nullopt;
  const Document& doc = ctx.editor.doc();
  auto parsed = parseDrawShape(doc, *op);
  if (!parsed || parsed->later) return std::nullopt;
  const DrawShapeParams& params = parsed->params;
  Pixels roles(static_cast<std::size_t>(canvasWidth(doc)) * static_cast<std::size_t>(canvasHeight(doc)), 0);
  // Roles 1, 2 and 3 must follow the order of the list below: the draw colour, the dither's
  // background, the outline.
  plotShape(viewOf(roles, canvasWidth(doc), canvasHeight(doc)), params, 1, 2, 3);
  // A missing dither or outline still fills its place with "transparent", so the outline remains
  // third.
  return rgbaOf(roles, {params.draw.color, params.draw.dither ? params.draw.dither->bg : "transparent",
                        params.outline.value_or("transparent")});
}

std::optional<PreviewPixels> gradientPreviewPixels(const ToolOpContext& ctx, PixelPoint from, PixelPoint to) {
  const Document& doc = ctx.editor.doc();
  auto parsed = parseDrawGradient(doc, drawGradientOp(ctx, from.x, from.y, to.x, to.y));
  if (!parsed || parsed->later) return std::nullopt;
  const DrawGradientParams& params = parsed->params;
  std::vector<std::string> colors = params.colors;
  // Colours given outright are used as they are; otherwise the ramp's palette indices are looked
  // up.
  if (colors.empty()) {
    const PaletteHex* palette = ctx.snapshot && ctx.snapshot->palette ? ctx.snapshot->palette.get() : nullptr;
    for (int index : params.ramp) {
      const bool known = palette && index >= 0 && static_cast<std::size_t>(index) < palette->size();
      // An index outside the palette, or no palette at all, still adds an entry, so later ramp
      // steps keep their positions.
      colors.push_back(known ? (*palette)[static_cast<std::size_t>(index)] : "transparent");
    }
  }
  // A role per entry; a ramp longer than a byte holds is cut where the roles end.
  if (colors.size() > 255) colors.resize(255);
  std::vector<int> roles;
  // Three colours give roles 1, 2, 3; zero is left free to mean unpainted.
  for (std::size_t i = 0; i < colors.size(); ++i) roles.push_back(static_cast<int>(i) + 1);
  Pixels plotted(static_cast<std::size_t>(canvasWidth(doc)) * static_cast<std::size_t>(canvasHeight(doc)), 0);
  plotGradient(viewOf(plotted, canvasWidth(doc), canvasHeight(doc)), params, roles);
  return rgbaOf(plotted, colors);
}

}  // namespace dad
