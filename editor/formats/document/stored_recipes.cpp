/*
 * Fills the document's export recipes from a stored list, skipping entries that normalizeRecipe
 * refuses and keeping the first recipe of each name.
 */
#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/formats/export/export_recipe.h"
#include "editor/formats/document/document_readers.h"

namespace dad {

void readExportRecipes(const file_values::J* list, Document& doc) {
  if (!list || !list->is_array()) return;
  std::vector<ExportRecipe> kept;
  for (const auto& entry : *list) {
    Result<ExportRecipe> check = normalizeRecipe(entry);
    if (!check) continue;
    bool repeated = std::any_of(kept.begin(), kept.end(),
                                [&](const ExportRecipe& r) { return r.name == check->name; });
    if (!repeated) kept.push_back(std::move(*check));
  }
  // When nothing is kept, doc.exports stays as it was before the call.
  if (!kept.empty()) doc.exports = std::move(kept);
}

}  // namespace dad
