/*
 * Converts export recipes between the stored shape, the dialog's form and JSON. recipeFormJson
 * decides which form fields count, formRecipe passes that JSON through normalizeRecipe, and
 * summarizeRecipe plans the result against the document to tell the dialog what would be written
 * and whether export may run. keptFirst and withoutRecipe build new lists by name and leave the
 * given list alone.
 */
#include "editor/state/files/recipe_dialog_rules.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/formats/export/export_kinds.h"
#include "editor/formats/export/export_recipe.h"
#include "editor/state/files/sequence_dialog_rules.h"

namespace dad {

namespace {

std::string trimmedField(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool wholeDocument(const RecipeForm& form) {
  const ExportKind* kind = findExportKind(form.kind);
  // An unknown kind counts as not covering the whole document.
  return kind && kind->wholeDocument;
}

}  // namespace

RecipeForm recipeToForm(const ExportRecipe& r) {
  // Fields the recipe leaves out get concrete form values, so an absent split shows as "none" and
  // an absent scale as 1.
  RecipeForm form;
  form.name = r.name;
  form.kind = r.kind;
  form.tag = r.tag.value_or("");
  form.split = r.split.value_or("none");
  form.scale = r.scale.value_or(1);
  form.templ = r.templ.value_or("");
  form.dir = r.dir.value_or("");
  form.writeJson = r.writeJson.value_or(true);
  form.psdFrames = r.psdFrames.value_or("animation");
  return form;
}

// A kind "x" with split "layers" and tag "walk" gives "x-layers-walk"; a whole-document kind gives
// the kind alone.
std::string derivedRecipeName(const RecipeForm& form) {
  if (wholeDocument(form)) return form.kind;
  std::string name = form.kind;
  if (form.split != "none") name += "-" + form.split;
  if (!form.tag.empty()) name += "-" + form.tag;
  return name;
}

Json recipeFormJson(const RecipeForm& form) {
  const bool psd = wholeDocument(form);
  // The name derives from what the recipe keeps: a tag that a per-tag split drops is no
  // part of it.
  RecipeForm kept = form;
  if (psd || form.split == "tags") kept.tag.clear();
  const std::string name = trimmedField(form.name);
  // A name of nothing but blanks counts as empty and gets the derived one. The derived name comes
  // from kept, so with split "tags" and tag "walk" it ends in "-tags" and the tag key is left out.
  Json j{{"name", name.empty() ? derivedRecipeName(kept) : name}, {"kind", form.kind}};
  if (!kept.tag.empty()) j["tag"] = kept.tag;
  // Whole-document kinds have no split or scale; they carry psdFrames instead, added below.
  if (!psd) {
    j["split"] = form.split;
    j["scale"] = form.scale;
  }
  if (const std::string t = trimmedField(form.templ); !t.empty()) j["template"] = t;
  if (const std::string d = trimmedField(form.dir); !d.empty()) j["dir"] = d;
  // The flag is written only for kinds that can have a JSON file beside them, whatever the form
  // holds.
  if (const ExportKind* kind = findExportKind(form.kind); kind && kind->sideJson) j["writeJson"] = form.writeJson;
  if (psd) j["psdFrames"] = form.psdFrames;
  return j;
}

Result<ExportRecipe> formRecipe(const RecipeForm& form) { return normalizeRecipe(recipeFormJson(form)); }

RecipeSummary summarizeRecipe(const Document& doc, const RecipeForm& form, const std::string& title, bool saved,
                              const WindowText& text) {
  RecipeSummary s;
  s.recipe = formRecipe(form);
  // A form that makes no valid recipe shows its error as the only line and returns before
  // canExport is set, since there is nothing to plan.
  if (!s.recipe) {
    s.lines.push_back(s.recipe.error());
    return s;
  }
  const ExportPlan plan = planRecipe(doc, *s.recipe, {title, {}});
  std::vector<std::string> paths;
  for (const ExportEntry& entry : plan.entries) paths.push_back(entry.path);
  s.lines.push_back(paths.empty() ? text("dialog.spriteSheet.empty", {})
                                  : fileRangeText("dialog.exportRecipe.result", paths, text));
  if (plan.collision) s.lines.push_back(text("dialog.exportRecipe.collision", {*plan.collision}));
  const std::string split = s.recipe->split.value_or("none");
  // These two lines explain a split that finds nothing to split by. They do not block the export
  // themselves; that depends on the planned paths and on collisions.
  if (split == "tags" && doc.tags.empty()) s.lines.push_back(text("dialog.exportRecipe.noTags", {}));
  if (split == "layers" && plan.units == 0) s.lines.push_back(text("dialog.exportRecipe.noLayers", {}));
  s.lines.push_back(text(saved ? "dialog.exportRecipe.destBeside" : "dialog.exportRecipe.destPick", {}));
  // Two entries with the same path would collide, so a plan with a collision cannot be exported
  // even though it has files.
  s.canExport = !paths.empty() && !plan.collision;
  return s;
}

// Keeping a changed B in the list A, B, C gives B, A, C: the new one leads, the old B is dropped
// and the others hold their order.
std::vector<ExportRecipe> keptFirst(const std::optional<std::vector<ExportRecipe>>& recipes,
                                    const ExportRecipe& recipe) {
  std::vector<ExportRecipe> list{recipe};
  if (recipes)
    for (const ExportRecipe& r : *recipes)
      if (r.name != recipe.name) list.push_back(r);
  return list;
}

std::optional<std::vector<ExportRecipe>> withoutRecipe(const std::optional<std::vector<ExportRecipe>>& recipes,
                                                       const std::string& name) {
  if (!recipes) return std::nullopt;
  std::vector<ExportRecipe> list;
  for (const ExportRecipe& r : *recipes)
    if (r.name != name) list.push_back(r);
  // Removing the last recipe gives no list instead of an empty one, so a document without recipes
  // has a single form.
  if (list.empty()) return std::nullopt;
  return list;
}

}  // namespace dad
