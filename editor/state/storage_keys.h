#pragma once
// The keys of the tool options in the user's store. Their texts are part of the
// user's profile: changing one forgets that setting for everyone.

#include <string_view>

namespace dad::storage_key {

inline constexpr std::string_view brushes = "dadoderov:brushes";
inline constexpr std::string_view customBrushes = "dadoderov:customBrushes";
inline constexpr std::string_view inks = "dadoderov:inks";
inline constexpr std::string_view gradient = "dadoderov:gradient";
inline constexpr std::string_view fillSampleAllLayers = "dadoderov:fillSampleAllLayers";
inline constexpr std::string_view moveScope = "dadoderov:moveScope";
inline constexpr std::string_view wandContiguous = "dadoderov:wandContiguous";
inline constexpr std::string_view wandSampleAllLayers = "dadoderov:wandSampleAllLayers";
inline constexpr std::string_view pixelPerfect = "dadoderov:pixelPerfect";
inline constexpr std::string_view isoShapeKind = "dadoderov:isoShapeKind";
inline constexpr std::string_view isoShapeEdges = "dadoderov:isoShapeEdges";
inline constexpr std::string_view isoShapeChamfer = "dadoderov:isoShapeChamfer";
inline constexpr std::string_view shapeOutline = "dadoderov:shapeOutline";
inline constexpr std::string_view lassoFillMode = "dadoderov:lassoFillMode";
inline constexpr std::string_view lassoSelectMode = "dadoderov:lassoSelectMode";

}  // namespace dad::storage_key
