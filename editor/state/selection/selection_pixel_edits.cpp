// The clipboard copy and the edits of the selected pixels: cut, delete, the two fills
// and the trim. Erasing and trimming ignore the alpha lock; the fills keep it.

#include <utility>

#include "editor/core/colour/color.h"
#include "editor/core/colour/palette.h"
#include "editor/state/cel_block.h"
#include "editor/state/document_reads.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/selection/selection_edit_support.h"
#include "editor/state/selection_to_mask.h"

namespace dad {

namespace {

// A copied box may reach one canvas beyond each edge; a larger one comes only from
// cells far off the canvas and is refused rather than allocated.
bool copyableBox(const MaskRect& box, const Document& doc) {
  // The factor 1LL makes the product 64-bit, as cells may lie up to a billion off the canvas. On a
  // 16 × 16 canvas the limit is 2304 cells: a 48 × 48 box just passes, 49 × 48 does not.
  return 1LL * box.w * box.h <=
         9LL * static_cast<long long>(pixelCount(canvasWidth(doc), canvasHeight(doc)));
}

ColorRows emptyRows(int width, int height) {
  return ColorRows(static_cast<std::size_t>(height),
                   std::vector<std::optional<std::string>>(static_cast<std::size_t>(width)));
}

// The selected pixels of the active layer, in the box of every selected cell.
EditResult copySelected(SelectionEdits& s) {
  LayerP layer = activeLayerOf(s);
  if (!layer) return EditResult::None;
  const Document& doc = docOf(s);
  const CellSet cells = selectionCells(s.ctx.state.selection);
  auto box = pointsBounds(cells);
  // The box spans the selected cells without colour too, so the clipboard keeps the selection's
  // extent; beginCopyDrag shrinks its box to the coloured cells instead.
  if (!box || !copyableBox(*box, doc)) return EditResult::Noop;
  const Pixels source = celPixelsOrBlank(doc, layer->id, s.ctx.activeFrameId);
  const ColorTexts texts = baseColorTexts(doc);
  ColorRows pixels = emptyRows(box->w, box->h);
  bool wrote = false;
  for (const PixelPoint& p : cells) {
    // A cell off the canvas counts towards the box but has no source pixel, so its place stays
    // empty.
    if (!onCanvas(doc, p.x, p.y)) continue;
    const auto& color = texts[source[static_cast<std::size_t>(p.y * canvasWidth(doc) + p.x)]];
    if (!color) continue;
    pixels[static_cast<std::size_t>(p.y - box->y)][static_cast<std::size_t>(p.x - box->x)] = color;
    wrote = true;
  }
  // Returns before the assignment below, so a copy that found no colour keeps the earlier
  // clipboard.
  if (!wrote) return EditResult::Noop;
  s.ctx.state.clipboard = PixelClipboard{box->w, box->h, box->x, box->y, std::move(pixels)};
  return EditResult::Ok;
}

EditResult copyFloating(SelectionEdits& s) {
  // Needs floating pixels, which copySelection has tested for. They are copied rather than moved,
  // so they go on floating.
  const FloatingPixels& f = *s.ctx.state.floating;
  s.ctx.state.clipboard = PixelClipboard{f.width, f.height, f.x, f.y, f.pixels};
  return EditResult::Ok;
}

// With the move tool armed, or several layers selected: what the move tool would take.
EditResult copyMoveTargets(SelectionEdits& s) {
  const Document& doc = docOf(s);
  std::vector<std::string> ids;
  for (const std::string& id : moveScopeLayers(s, s.ctx.options.moveScope == MoveScope::All))
    if (!celBlockOf(doc, id, s.ctx.activeFrameId)) ids.push_back(id);
  ids = inDocumentOrder(doc, std::move(ids));
  // The box has to be known before the rows are made, hence one pass over the layers for their
  // bounds and a second for their colours.
  std::optional<MaskRect> box;
  for (const std::string& id : ids)
    if (auto image = celImage(doc, id, s.ctx.activeFrameId))
      box = unionRect(box, imageBounds(*image));
  // No layer gave any bounds: the clipboard is left as it was.
  if (!box) return EditResult::None;
  const ColorTexts texts = baseColorTexts(doc);
  ColorRows pixels = emptyRows(box->w, box->h);
  for (const std::string& id : ids) {
    auto image = celImage(doc, id, s.ctx.activeFrameId);
    if (!image) continue;
    for (int y = 0; y < box->h; ++y)
      for (int x = 0; x < box->w; ++x)
        if (const auto& color = texts[image->at(box->x + x, box->y + y)])
          pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = color;
  }
  s.ctx.state.clipboard = PixelClipboard{box->w, box->h, box->x, box->y, std::move(pixels)};
  return EditResult::Ok;
}

bool copiesMoveTargets(const SelectionEdits& s) {
  // The callback may be unset, which counts as no open warp session.
  const bool warpOpen = s.ctx.warpOpen && s.ctx.warpOpen();
  return s.ctx.tool == ToolId::Move && !warpOpen &&
         (s.ctx.state.moveArmed || existingSelectedLayers(s) >= 2);
}

// Zeroes the selected pixels of the active cel. The selection is not changed.
EditResult eraseSelected(SelectionEdits& s) {
  if (auto refused = activeCelRefusal(s)) return *refused;
  LayerP layer = activeLayerOf(s);
  if (!layer) return EditResult::Noop;
  Document& doc = docOf(s);
  auto mask = selectionToMask(s.ctx.state.selection, canvasWidth(doc), canvasHeight(doc));
  // The image is looked up first because writableCel would make a missing cel, and an erase that
  // has nothing to clear should not add one.
  if (!mask || !celImage(doc, layer->id, s.ctx.activeFrameId)) return EditResult::Noop;
  Pixels* pixels = writableCel(s.ctx.editor, *layer, s.ctx.activeFrameId);
  if (!pixels) return EditResult::Noop;
  CelChanges changes;
  for (const PixelPoint& p : mask->points) {
    const int at = p.y * canvasWidth(doc) + p.x;
    std::uint8_t& v = (*pixels)[static_cast<std::size_t>(at)];
    // Skips empty pixels and also repeated cells, since v refers to the live buffer and reads 0
    // the second time.
    if (v == 0) continue;
    // The old value has to be recorded before the next line overwrites it, or undo would have
    // nothing to bring back.
    changes.add(at, v, 0);
    v = 0;
  }
  if (changes.empty()) return EditResult::Noop;
  recordCelChanges(s, layer->id, s.ctx.activeFrameId, std::move(changes));
  return EditResult::Ok;
}

// Whether a selected pixel of the active cel holds a colour.
bool selectionHoldsPixels(const SelectionEdits& s) {
  if (!s.ctx.activeLayerId) return false;
  const Document& doc = docOf(s);
  auto image = celImage(doc, *s.ctx.activeLayerId, s.ctx.activeFrameId);
  auto mask = selectionToMask(s.ctx.state.selection, canvasWidth(doc), canvasHeight(doc));
  if (!image || !mask) return false;
  for (const PixelPoint& p : mask->points)
    if (image->at(p.x, p.y) != 0) return true;
  return false;
}

// Gathers its changes against a copy of the pixels and asks for the writable cel last, so a fill
// that changes no pixel does not create a cel.
EditResult fillWith(SelectionEdits& s, const std::function<std::string()>& colorOf) {
  if (auto refused = activeCelRefusal(s)) return *refused;
  LayerP layer = activeLayerOf(s);
  if (!layer || layer->kind == LayerKind::Group) return EditResult::Noop;
  Document& doc = docOf(s);
  const int index = findOrAddPaletteColor(*doc.palette, parseColor(colorOf ? colorOf() : ""));
  // A negative index means that the colour is neither in the palette nor could be added, so the
  // fill stops before a pixel is touched.
  if (index < 0) return EditResult::PaletteFull;
  const int width = canvasWidth(doc), height = canvasHeight(doc);
  std::vector<int> targets;
  if (auto mask = selectionToMask(s.ctx.state.selection, width, height)) {
    for (const PixelPoint& p : mask->points) targets.push_back(p.y * width + p.x);
  } else if (s.ctx.state.selection.empty()) {
    targets.resize(pixelCount(width, height));
    for (std::size_t i = 0; i < targets.size(); ++i) targets[i] = static_cast<int>(i);
  }
  const Pixels current = celPixelsOrBlank(doc, layer->id, s.ctx.activeFrameId);
  const auto value = static_cast<std::uint8_t>(index);
  CelChanges changes;
  std::vector<bool> taken(current.size(), false);
  for (int at : targets) {
    const auto i = static_cast<std::size_t>(at);
    const std::uint8_t old = current[i];
    // The copy does not change during the loop, so the taken flags are what stops a repeated cell
    // from being recorded twice. Alpha lock keeps empty pixels empty, and pixels already in the
    // colour are no change.
    if (old == value || taken[i] || (layer->alphaLocked && old == 0)) continue;
    taken[i] = true;
    changes.add(at, old, value);
  }
  if (changes.empty()) {
    refreshView(s);  // the palette may have grown
    return EditResult::Noop;
  }
  Pixels* pixels = writableCel(s.ctx.editor, *layer, s.ctx.activeFrameId);
  if (!pixels) return EditResult::Noop;
  // The recorded positions are written in one go, so buffer and undo step cover exactly the same
  // pixels.
  for (int at : changes.positions) (*pixels)[static_cast<std::size_t>(at)] = value;
  recordCelChanges(s, layer->id, s.ctx.activeFrameId, std::move(changes));
  return EditResult::Ok;
}

}  // namespace

bool canCopy(const SelectionEdits& s) {
  // The callback may be unset; then a selection or floating pixels are needed.
  return !s.ctx.state.selection.empty() || s.ctx.state.floating.has_value() ||
         (s.ctx.warpShowsMoveFrame && s.ctx.warpShowsMoveFrame());
}

bool canPaste(const SelectionEdits& s) { return s.ctx.state.clipboard.has_value(); }

EditResult copySelection(SelectionEdits& s) {
  // The order is a priority: a selection hides floating pixels, and these hide the move tool's
  // targets. A selection that copies nothing does not fall through to the others.
  if (!s.ctx.state.selection.empty()) return copySelected(s);
  if (s.ctx.state.floating) return copyFloating(s);
  if (copiesMoveTargets(s)) return copyMoveTargets(s);
  return EditResult::None;
}

EditResult cutSelection(SelectionEdits& s) {
  if (s.ctx.state.selection.empty()) return EditResult::None;
  // Tested before the copy, so a cut refused on a locked or hidden cel leaves the clipboard alone
  // as well.
  if (auto refused = activeCelRefusal(s)) return *refused;
  // Nothing is erased that the clipboard could not take.
  if (!selectionHoldsPixels(s) || copySelected(s) != EditResult::Ok) return EditResult::Noop;
  eraseSelected(s);
  // Cleared after the erase, which builds its mask from the selection.
  s.ctx.state.selection.clear();
  return EditResult::Ok;
}

EditResult deleteSelection(SelectionEdits& s) {
  if (s.ctx.state.selection.empty()) return EditResult::None;
  const EditResult result = eraseSelected(s);
  // A refused or empty erase keeps the selection, so the user can try again elsewhere with the
  // same cells.
  if (result == EditResult::Ok) s.ctx.state.selection.clear();
  return result;
}

EditResult fillSelection(SelectionEdits& s) { return fillWith(s, s.ctx.drawingColor); }

EditResult fillSelectionBg(SelectionEdits& s) { return fillWith(s, s.ctx.secondDrawingColor); }

EditResult trimLayerToSelection(SelectionEdits& s) {
  if (s.ctx.state.selection.empty() || !s.ctx.activeLayerId) return EditResult::Noop;
  Document& doc = docOf(s);
  // Keeps a trim from creating a cel, which writableCel would do for a missing one.
  if (!celImage(doc, *s.ctx.activeLayerId, s.ctx.activeFrameId)) return EditResult::Noop;
  if (auto refused = activeCelRefusal(s)) return *refused;
  LayerP layer = activeLayerOf(s);
  Pixels* pixels = layer ? writableCel(s.ctx.editor, *layer, s.ctx.activeFrameId) : nullptr;
  if (!pixels) return EditResult::Noop;
  const int width = canvasWidth(doc), height = canvasHeight(doc);
  auto mask = selectionToMask(s.ctx.state.selection, width, height);
  CelChanges changes;
  for (std::size_t i = 0; i < pixelCount(width, height); ++i) {
    std::uint8_t& v = (*pixels)[i];
    // Pixels that are empty or inside the mask are passed over, so trimming an already trimmed cel
    // collects no change and records no undo step.
    if (v == 0 || (mask && mask->mask[i] != 0)) continue;
    changes.add(static_cast<int>(i), v, 0);
    v = 0;
  }
  if (changes.empty()) return EditResult::Noop;
  recordCelChanges(s, layer->id, s.ctx.activeFrameId, std::move(changes));
  return EditResult::Ok;
}

}  // namespace dad
