/*
 * Changes the canvas size or shifts its content by way of one operation, resizeCanvas, with the
 * other three actions computing its size and offset from a bounding box. The offset says where the
 * old top-left corner lands on the new canvas, so cutting cells off the left or top takes a
 * negative one. The actions return early when there is no box and leave the document alone.
 */
#include "editor/state/canvas/canvas_size.h"

#include <nlohmann/json.hpp>

#include "editor/core/model/selection_mask.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection_to_mask.h"

namespace dad {

namespace {

std::optional<MaskRect> contentBounds(const Document& doc) {
  std::vector<CelP> cels;
  for (const auto& [key, cel] : documentCels(doc)) cels.push_back(cel);
  return celsBounds(cels, canvasWidth(doc), canvasHeight(doc));
}

}  // namespace

bool resizeCanvas(ToolOperations& t, int width, int height, int offsetX, int offsetY) {
  ToolOpContext& ctx = t.ctx;
  // Has to come before the op, so that the document being resized has the lifted pixels back in
  // place.
  const bool reverted = revertMoveLift(ctx.selection, ctx.editor.doc());
  OpResult result = applyOp(ctx.editor, {{"op", "resizeCanvas"},
                                         {"width", width},
                                         {"height", height},
                                         {"offsetX", offsetX},
                                         {"offsetY", offsetY}});
  if (result.ok) {
    // Both are placed by the old canvas's coordinates; a refused resize leaves the selection as it
    // was.
    ctx.selection.selection.clear();
    ctx.selection.floating.reset();
  }
  // A reverted lift changed the document even when the resize was refused.
  if ((result.ok || reverted) && ctx.refresh) ctx.refresh();
  return result.ok;
}

bool trimCanvas(ToolOperations& t) {
  auto box = contentBounds(t.ctx.editor.doc());
  if (!box) return false;
  // A 10 by 8 box at 3,2 gives a 10 by 8 canvas with offset -3,-2, which brings the box's corner
  // to 0,0.
  resizeCanvas(t, box->w, box->h, -box->x, -box->y);
  return true;
}

bool centerContent(ToolOperations& t) {
  const Document& doc = t.ctx.editor.doc();
  auto box = contentBounds(doc);
  if (!box) return false;
  const int width = canvasWidth(doc);
  const int height = canvasHeight(doc);
  // The box lies on the canvas, so the halves are of sizes not below 0.
  const int dx = (width - box->w) / 2 - box->x;
  // On a canvas 32 high, a box 8 high at y 2 moves by 24 / 2 - 2 = 10. An odd spare row ends up
  // below.
  const int dy = (height - box->h) / 2 - box->y;
  // Content already in the middle runs no op, so the selection survives, and the answer is still
  // true.
  if (dx != 0 || dy != 0) resizeCanvas(t, width, height, dx, dy);
  return true;
}

bool cropToSelection(ToolOperations& t) {
  const Document& doc = t.ctx.editor.doc();
  auto mask = selectionToMask(t.ctx.selection.selection, canvasWidth(doc), canvasHeight(doc));
  if (!mask) return false;
  resizeCanvas(t, mask->bounds.w, mask->bounds.h, -mask->bounds.x, -mask->bounds.y);
  return true;
}

}  // namespace dad
