/*
 * Fills the prompt from the slice export plan: a collision replaces the usual body and leaves
 * offerExport unset, while skipped slices are listed in either case.
 */
#include "editor/state/files/slice_export_prompt_rules.h"

#include "editor/formats/export/export_recipe.h"
#include "editor/core/render/region_render.h"

namespace dad {

SliceExportPrompt sliceExportPrompt(const Document& doc, const WindowText& text) {
  const SlicePngPlan plan = planSlicePngs(doc);
  SliceExportPrompt p;
  if (plan.collision) {
    p.body = text("notice.sliceExportCollision", {*plan.collision});
  } else {
    p.body = text("dialog.sliceExport.body", {std::to_string(plan.items.size())});
    p.offerExport = true;
  }
  if (!plan.skipped.empty()) {
    std::string names;
    // The separator depends on names still being empty, so "a" and "b" give "a, b".
    for (const std::string& name : plan.skipped) names += (names.empty() ? "" : ", ") + name;
    p.skipped = text("dialog.sliceExport.skipped", {names});
  }
  return p;
}

std::vector<SliceScaleChoice> sliceScaleChoices() {
  std::vector<SliceScaleChoice> out;
  for (int scale : exportScales) out.push_back({scale, std::to_string(scale) + "x"});
  return out;
}

}  // namespace dad
