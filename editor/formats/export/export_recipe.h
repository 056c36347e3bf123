#pragma once
// Export recipes as documents keep them: the fixed lists of their values (the kinds are
// the export kinds' table) and the normaliser that checks a recipe from outside field by
// field, drops default values and gives back the record or the first problem as an
// English text.

#include <array>
#include <string>
#include <string_view>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"
#include "editor/core/values/result.h"

namespace dad {

inline constexpr std::array<std::string_view, 3> recipeSplits = {"none", "tags", "layers"};
inline constexpr std::array<std::string_view, 3> psdFrameModes = {"animation", "current",
                                                                  "groups"};
inline constexpr std::array<int, 4> exportScales = {1, 2, 4, 8};
inline constexpr std::array<std::string_view, 3> sheetLayouts = {"rows", "hstrip", "vstrip"};
inline constexpr std::array<std::string_view, 2> sheetListTypes = {"hash", "array"};

SheetWrap defaultSheetWrap();

// Never throws, whatever the value holds.
Result<ExportRecipe> normalizeRecipe(const Json& value);

}  // namespace dad
