#pragma once
// The export kinds, one row each: the name recipes, batch mode and the agents' tool take,
// the recipe dialog's choice, which options apply, the files one unit of a recipe makes
// and the extensions of every file the kind writes. The window, the agents and batch mode read their kinds from here alone.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/values/file_naming.h"

namespace dad {

struct ExportPlan;
struct PlanOptions;

// One unit of a recipe as its kind plans it: the view and frames it shows, the names
// its files take and where they land.
struct UnitFiles {
  std::shared_ptr<const Document> view;
  std::vector<std::string> frames;  // never empty
  const ExportRecipe& recipe;
  const PlanOptions& options;
  std::string templ;       // with the split's tokens
  TemplateValues values;   // title, tag and layer
  std::string base;        // the template filled, without extension
  std::string prefix;      // the recipe's folder and "/", or empty
};

using PlanUnitFiles = void (*)(const UnitFiles& unit, ExportPlan& plan);

struct ExportKind {
  std::string_view name;
  // The recipe dialog's choice: a text key when `labelIsKey`, else shown as it stands.
  std::string_view label;
  bool labelIsKey = false;
  // One layered file of the whole document: no tag, split or scale; psdFrames and parts apply.
  bool wholeDocument = false;
  // One file a frame: the template always numbers its files.
  bool numbered = false;
  // A JSON description beside the image unless writeJson is false.
  bool sideJson = false;
  // The files of one unit; null for a kind only the agents' direct form writes.
  PlanUnitFiles plan = nullptr;
  // The extensions, without the dot, of every file the kind writes, its side files too.
  std::span<const std::string_view> extensions;
};

// In the order every list of kinds shows them.
std::span<const ExportKind> exportKinds();
const ExportKind* findExportKind(std::string_view name);
// A kind with a file plan: recipes, batch mode and the recipe dialog take it.
const ExportKind* findRecipeKind(std::string_view name);
// The names joined by `separator`: every kind, or only those recipes take.
std::string exportKindNames(std::string_view separator, bool recipesOnly);
std::vector<std::string> exportKindList(bool recipesOnly);

}  // namespace dad
