/*
 * Builds the command that replaces a document's whole list of export recipes, with both lists
 * captured up front.
 */
#include "editor/core/model/recipe_command.h"

#include <memory>
#include <utility>

namespace dad {

Command setExportRecipesCommand(std::optional<std::vector<ExportRecipe>> before,
                                std::optional<std::vector<ExportRecipe>> after) {
  using Recipes = std::optional<std::vector<ExportRecipe>>;
  // Copies of the command share these const lists; apply and undo assign from them, so they can
  // run repeatedly.
  auto b = std::make_shared<const Recipes>(std::move(before));
  auto a = std::make_shared<const Recipes>(std::move(after));
  Command command;
  command.name = "setExportRecipes";
  command.apply = [a](Document& doc, LayerStack&) { doc.exports = *a; };
  command.undo = [b](Document& doc, LayerStack&) { doc.exports = *b; };
  return command;
}

}  // namespace dad
