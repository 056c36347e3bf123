/*
 * Turns requests about slices and saved selections into document ops, and renders variants and
 * slices to pixels. Document edits go through run, which hands a JSON op to runActionOp with the
 * context's editor and refresh, and the created id or the outcome is then read from the op's
 * result. loadSelection instead replaces the live selection through the context's setSelection and
 * leaves the document alone. The selected slice id is the one piece of state written here
 * directly, after an add or delete has succeeded. The exports render from a document with a
 * variant applied and run no op.
 */
#include "editor/state/selection/slice_actions.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/core/model/selection_mask.h"
#include "editor/core/render/composite.h"
#include "editor/core/values/file_naming.h"
#include "editor/ops/apply_op.h"
#include "editor/ops/op_result_fields.h"
#include "editor/state/selection/selection_cells.h"
#include "editor/state/selection_to_mask.h"
#include "editor/state/document_reads.h"

namespace dad {

namespace {

// A reference, not a copy: the functions here finish reading names and masks through it before
// they run an op that may change the document.
const Document& docOf(const SliceActions& a) { return a.ctx.editor.doc(); }

OpResult run(SliceActions& a, const OpJson& op) {
  return runActionOp(a.ctx.editor, a.ctx.refresh, op);
}

// Text of nothing but white space gives an empty string, which saveSelection treats like a missing
// name. For "  ab " the first kept index is 2 and the last 3, so 3 - 2 + 1 = 2 characters are
// taken.
std::string trimmed(const std::string& text) {
  const char* space = " \t\n\r\f\v";
  auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Takes the strings and the image by value so that the pixel buffer can be moved into the export,
// not copied.
ExportPixels pixelsOf(std::string filename, std::string name, RenderedImage image) {
  return {std::move(filename), std::move(name), image.width, image.height, std::move(image.rgba)};
}

}  // namespace

// ---- slices ----------------------------------------------------------------------------

std::optional<std::string> addSlice(SliceActions& a, const SliceRect& rect) {
  const auto& slices = docOf(a).slices;
  // The callback tells freeName which names are taken, compared exactly and with case.
  std::string name = freeName("slice-", slices.size(), [&](const std::string& n) {
    return std::any_of(slices.begin(), slices.end(), [&](const Slice& s) { return s.name == n; });
  });
  auto id = createdId(run(a, {{"op", "addSlice"},
                              {"name", name},
                              {"x", rect.x},
                              {"y", rect.y},
                              {"w", rect.w},
                              {"h", rect.h}}),
                      "sliceId");
  // A failed add yields no id and leaves the earlier slice selected.
  if (id) a.selectedSliceId = id;
  return id;
}

std::optional<SliceRect> selectionBounds(const SliceActions& a) {
  auto box = pointsBounds(selectionCells(a.ctx.selection));
  if (!box) return std::nullopt;
  return SliceRect{box->x, box->y, box->w, box->h};
}

std::optional<std::string> addSliceFromSelection(SliceActions& a) {
  auto bounds = selectionBounds(a);
  if (!bounds) return std::nullopt;
  return addSlice(a, *bounds);
}

// Starts from an op that already names the slice and copies the fields over it. Anything but a
// JSON object adds no field, so the op then carries the slice id alone.
Result<> updateSlice(SliceActions& a, const std::string& sliceId, const OpJson& fields) {
  OpJson op = {{"op", "setSlice"}, {"sliceId", sliceId}};
  if (fields.is_object())
    for (const auto& [key, value] : fields.items())
      if (key != "op" && key != "sliceId") op[key] = value;  // the fields never pick the op
  return outcomeOf(run(a, op));
}

void deleteSlice(SliceActions& a, const std::string& sliceId) {
  // The selection is dropped only once the delete has succeeded and only if it named this slice;
  // deleting another slice keeps it.
  if (run(a, {{"op", "deleteSlice"}, {"sliceId", sliceId}}).ok && a.selectedSliceId == sliceId)
    a.selectedSliceId.reset();
}

// ---- saved selections ---------------------------------------------------------------------

std::optional<std::string> saveSelection(SliceActions& a, const std::optional<std::string>& name) {
  const Document& doc = docOf(a);
  auto mask = selectionToMask(a.ctx.selection, canvasWidth(doc), canvasHeight(doc));
  if (!mask) return std::nullopt;
  // A missing name and a blank one both end up empty here and get a generated name. A typed name
  // is sent trimmed, with no look at the saved ones.
  std::string given = name ? trimmed(*name) : std::string();
  if (given.empty()) {
    const auto& saved = doc.selections;
    given = freeName("selection-", saved.size(), [&](const std::string& n) {
      return std::any_of(saved.begin(), saved.end(),
                         [&](const SavedSelection& s) { return s.name == n; });
    });
  }
  OpJson runs = encodeMaskRle(mask->mask);
  return createdId(run(a, {{"op", "saveSelection"}, {"name", given}, {"mask", {{"rle", runs}}}}),
                   "selectionId");
}

// Combines a saved mask with the live selection as sets of cells, then hands the result back as
// texts, the form the context keeps.
void loadSelection(SliceActions& a, const std::string& selectionId, const std::string& mode) {
  const Document& doc = docOf(a);
  auto saved = std::find_if(doc.selections.begin(), doc.selections.end(),
                            [&](const SavedSelection& s) { return s.id == selectionId; });
  // The saved mask is read below with the canvas's present width and height, so its length must
  // equal their pixel count before viewOf may lay it out in rows.
  if (saved == doc.selections.end() || saved->mask.size() != pixelCount(canvasWidth(doc), canvasHeight(doc)))
    return;
  CellSet points = maskToPointSet(viewOf(saved->mask, canvasWidth(doc), canvasHeight(doc)));
  // A saved selection without cells leaves the live one as it is in every mode, "new" included.
  if (points.empty()) return;
  std::optional<CellSet> current;
  // With nothing selected, current stays unset, so combineSelection gets no selection at all, not
  // an empty set.
  if (!a.ctx.selection.empty()) current = selectionCells(a.ctx.selection);
  auto next = combineSelection(current, points, mode);
  // No result from the combination clears the selection by setting an empty list.
  a.ctx.setSelection(next ? selectionTexts(*next) : std::vector<std::string>{});
}

Result<> renameSavedSelection(SliceActions& a, const std::string& selectionId,
                              const std::string& name) {
  return outcomeOf(
      run(a, {{"op", "renameSelection"}, {"selectionId", selectionId}, {"name", name}}));
}

void deleteSavedSelection(SliceActions& a, const std::string& selectionId) {
  run(a, {{"op", "deleteSelection"}, {"selectionId", selectionId}});
}

// ---- pixel exports ----------------------------------------------------------------------------

Document exportDoc(const SliceActions& a) { return documentWithVariant(docOf(a)); }

// The palette is dereferenced at once, so the document must hold one.
VariantPixels exportVariantPixels(const SliceActions& a, const std::string& title) {
  const Document& doc = docOf(a);
  VariantPixels out{variantExportNames(*doc.palette, title), {}};
  // On a collision the names are still returned, so the caller can tell why there are no files.
  if (out.names.collision) return out;
  for (const VariantExportItem& item : out.names.items) {
    // An item without a variant id stands for the base palette, so it asks for no variant
    // explicitly and does not fall back on the active one.
    VariantChoice choice =
        item.variantId ? VariantChoice::byId(*item.variantId) : VariantChoice::none();
    out.files.push_back(pixelsOf(item.filename, item.name,
                                 renderFrame(documentWithVariant(doc, choice), a.ctx.activeFrameId)));
  }
  return out;
}

std::optional<ExportPixels> exportOneSlicePixels(const SliceActions& a, const std::string& sliceId,
                                                 int scale) {
  Document shown = exportDoc(a);
  auto slice = std::find_if(shown.slices.begin(), shown.slices.end(),
                            [&](const Slice& s) { return s.id == sliceId; });
  if (slice == shown.slices.end()) return std::nullopt;
  // The image covers the clamped rectangle, so a slice that hangs over an edge exports just its
  // part on the canvas. The file name is sanitized, while the export's name field keeps the
  // slice's own.
  auto rect = clampRectToCanvas({slice->x, slice->y, slice->w, slice->h}, canvasWidth(shown), canvasHeight(shown));
  if (!rect) return std::nullopt;
  return pixelsOf(sanitizeFileName(slice->name) + ".png", slice->name,
                  renderRegion(shown, a.ctx.activeFrameId, *rect, scale));
}

}  // namespace dad
