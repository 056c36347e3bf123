#pragma once
// The export recipe dialog's rules: the form as plain values, a stored recipe turned into
// the form and the form into a recipe through the one recipe normaliser, and the summary
// from the export planner's own plan.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/json.h"
#include "editor/core/values/result.h"
#include "editor/formats/export/export_plan.h"
#include "editor/state/window_text.h"

namespace dad {

struct RecipeForm {
  std::string name;
  std::string kind = "png";  // a kind recipes take (export_kinds.h)
  std::string tag;           // a tag's name; empty: all frames
  std::string split = "none";
  int scale = 1;
  std::string templ;
  std::string dir;
  bool writeJson = true;
  std::string psdFrames = "animation";
  friend bool operator==(const RecipeForm&, const RecipeForm&) = default;
};

RecipeForm recipeToForm(const ExportRecipe& recipe);
// A whole-document kind alone; else the kind, then "-" and the split unless none, then
// "-" and the tag.
std::string derivedRecipeName(const RecipeForm& form);
// What the form hands the normaliser: only the fields that apply to its kind.
Json recipeFormJson(const RecipeForm& form);
Result<ExportRecipe> formRecipe(const RecipeForm& form);

struct RecipeSummary {
  Result<ExportRecipe> recipe = fail("no recipe");
  std::vector<std::string> lines;  // the plan line, then its warnings, then the destination
  bool canExport = false;
};
// `saved`: the document has a file, so the outputs go beside it.
RecipeSummary summarizeRecipe(const Document& doc, const RecipeForm& form, const std::string& title, bool saved,
                              const WindowText& text);

// The document's recipes with `recipe` first, replacing one of the same name.
std::vector<ExportRecipe> keptFirst(const std::optional<std::vector<ExportRecipe>>& recipes,
                                    const ExportRecipe& recipe);
// Without the recipe of that name; none once the list is empty.
std::optional<std::vector<ExportRecipe>> withoutRecipe(const std::optional<std::vector<ExportRecipe>>& recipes,
                                                       const std::string& name);

}  // namespace dad
