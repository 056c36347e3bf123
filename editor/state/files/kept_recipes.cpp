/*
 * Each change computes a whole new recipe list from the root document's current one and runs it as
 * a single command, so the stored list is not edited in place.
 */
#include "editor/state/files/kept_recipes.h"

#include <optional>
#include <utility>
#include <vector>

#include "editor/core/model/recipe_command.h"
#include "editor/state/files/recipe_dialog_rules.h"

namespace dad {

namespace {

void setRecipes(FilesStateView state, std::optional<std::vector<ExportRecipe>> after) {
  // The command gets the current list beside the new one, so it must be built before anything else
  // changes the document.
  state.runCommand(setExportRecipesCommand(state.rootDoc().exports, std::move(after)));
}

}  // namespace

void keepRecipe(FilesStateView state, const ExportRecipe& recipe) {
  setRecipes(state, keptFirst(state.rootDoc().exports, recipe));
}

void dropRecipe(FilesStateView state, const std::string& name) {
  setRecipes(state, withoutRecipe(state.rootDoc().exports, name));
}

}  // namespace dad
