/*
 * Turns the solid an iso drag describes into coloured squares on the stage. isoShapeParams writes
 * it as the draw operation's Json, validateIsoShape accepts or refuses that, and the rasterized
 * points are filled by face through the canvas mapping.
 */
#include "editor/canvas/iso_preview.h"

#include <QColor>
#include <QPainter>
#include <nlohmann/json.hpp>

#include "editor/core/colour/color.h"
#include "editor/core/raster/iso_shapes.h"
#include "editor/state/editing_state.h"
#include "editor/state/tools/tool_operations.h"

namespace dad {
namespace {

// A missing colour gives the fallback; a text is parsed, alpha included.
QColor colorOr(const std::optional<std::string>& text, const QColor& fallback) {
  if (!text) return fallback;
  const Rgba c = unpackRgba(parseColor(*text));
  return QColor(c.r, c.g, c.b, c.a);
}

}  // namespace

IsoPreviewColors isoPreviewColorsFor(EditingState& state) {
  IsoPreviewColors colors;
  // Without faces from isoFaces the colours stay empty, which paintIsoPreview takes as the wire
  // frame.
  if (const auto faces = isoFaces(state.toolOperations())) {
    colors.top = faces->top;
    colors.left = faces->left;
    colors.right = faces->right;
    if (state.toolOptions().isoShapeEdges) colors.edges = state.secondDrawingColor();
  }
  return colors;
}

Json isoShapeParams(const IsoSolidDraw& solid) {
  Json p{{"shape", solid.shape}, {"x", solid.x}, {"y", solid.y}, {"ratio", {solid.ratioW, solid.ratioH}}};
  // A diameter replaces width and depth. Without one, a missing width or depth goes in as 0 and is
  // left to the validation.
  if (solid.dia) p["size"] = {{"dia", *solid.dia}, {"h", solid.h}};
  else p["size"] = {{"w", solid.w.value_or(0)}, {"d", solid.d.value_or(0)}, {"h", solid.h}};
  if (solid.chamfer) p["chamfer"] = *solid.chamfer;
  return p;
}

void paintIsoPreview(QPainter& painter, const CanvasMapping& m, const IsoSolidDraw& solid,
                     const IsoPreviewColors& colors, const QColor& current) {
  // The top colour alone decides between faces and wire frame; left and right fall back to the
  // current colour.
  const bool faces = colors.top.has_value();
  const auto shape = validateIsoShape(isoShapeParams(solid), !faces, faces && colors.edges);
  if (!shape) return;
  const QColor byFace[] = {colorOr(colors.top, current), colorOr(colors.left, current),
                           colorOr(colors.right, current), colorOr(colors.edges, current)};
  for (const FacePoint& p : rasterizeIsoShape(*shape)) {
    if (!m.inDocument({p.x, p.y})) continue;
    const QColor& c = p.face == IsoFace::Top     ? byFace[0]
                      : p.face == IsoFace::Left  ? byFace[1]
                      : p.face == IsoFace::Right ? byFace[2]
                                                 : byFace[3];
    painter.fillRect(m.stageX(p.x), m.stageY(p.y), m.pixelSize, m.pixelSize, c);
  }
}

}  // namespace dad
