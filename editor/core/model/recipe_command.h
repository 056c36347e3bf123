#pragma once
// The command that sets the export recipes a document keeps.

#include <optional>
#include <vector>

#include "editor/core/model/command.h"

namespace dad {

// Named "setExportRecipes"; an absent list removes the document's recipes.
Command setExportRecipesCommand(std::optional<std::vector<ExportRecipe>> before,
                                std::optional<std::vector<ExportRecipe>> after);

}  // namespace dad
