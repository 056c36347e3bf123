#pragma once
// The slice tool's and the slice list's actions, the Select menu's saved selections,
// and the pixel exports of variants and slices (which only read).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/colour/palette.h"
#include "editor/core/model/editor.h"
#include "editor/core/render/region_render.h"
#include "editor/core/values/result.h"
#include "editor/ops/op_result.h"
#include "editor/state/action_ops.h"

namespace dad {

struct SliceContext {
  OpContext& editor;
  const std::string& activeFrameId;
  const std::vector<std::string>& selection;  // "x,y" texts, in the order added
  std::function<void(std::vector<std::string>)> setSelection;
  Refresh refresh;
};

struct SliceActions {
  SliceContext ctx;
  // The slice the list and the canvas show as selected.
  std::optional<std::string> selectedSliceId;
};

struct SliceRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const SliceRect&, const SliceRect&) = default;
};

// Adds "slice-{n}" and selects it; its id, or nothing on failure.
std::optional<std::string> addSlice(SliceActions& a, const SliceRect& rect);
// The box around the selection, not clipped to the canvas; nothing when it is empty.
std::optional<SliceRect> selectionBounds(const SliceActions& a);
std::optional<std::string> addSliceFromSelection(SliceActions& a);
// fields: any of the slice's fields (name, x, y, w, h, export).
Result<> updateSlice(SliceActions& a, const std::string& sliceId, const OpJson& fields);
void deleteSlice(SliceActions& a, const std::string& sliceId);

// Saves the selection's cells on the canvas; a blank name gets "selection-{n}". Its id,
// or nothing when no selected cell lies on the canvas or the op fails.
std::optional<std::string> saveSelection(SliceActions& a, const std::optional<std::string>& name);
// mode: new, add, subtract or intersect. Nothing happens for an unknown id or a mask
// saved at another canvas size.
void loadSelection(SliceActions& a, const std::string& selectionId, const std::string& mode = "new");
Result<> renameSavedSelection(SliceActions& a, const std::string& selectionId,
                              const std::string& name);
void deleteSavedSelection(SliceActions& a, const std::string& selectionId);

// ---- pixel exports ------------------------------------------------------------------

struct ExportPixels {
  std::string filename;
  std::string name;
  int width = 0;
  int height = 0;
  Pixels rgba;
};

struct VariantPixels {
  VariantExportNames names;
  std::vector<ExportPixels> files;  // empty on a file-name collision
};

// The document as its active variant shows it.
Document exportDoc(const SliceActions& a);
// The shown frame, without layer opacity, in the base palette and in each variant.
VariantPixels exportVariantPixels(const SliceActions& a, const std::string& title);
// One slice, marked or not; nothing when unknown or off the canvas.
std::optional<ExportPixels> exportOneSlicePixels(const SliceActions& a, const std::string& sliceId,
                                                 int scale = 1);

}  // namespace dad
