#pragma once
// Document records in their file form: the JSON the document file writes for a
// deformer's parameters, a tween path, a wave and an export recipe, and the way back
// for the records the file keeps as they stand.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/core/model/document.h"

namespace dad {

nlohmann::ordered_json pointJson(const Point& p);
nlohmann::ordered_json tweenPathJson(const TweenPath& path);
nlohmann::ordered_json waveJson(const Wave& wave);
nlohmann::ordered_json jitterJson(const Jitter& jitter);
nlohmann::ordered_json bezierMeshJson(const BezierMesh& mesh);
nlohmann::ordered_json deformerParamsJson(const DeformerParams& params);
nlohmann::ordered_json exportRecipeJson(const ExportRecipe& recipe);
nlohmann::ordered_json outlineJson(const LayerOutline& outline);
// Only the fields that are set.
nlohmann::ordered_json metaJson(const DocMeta& meta);

// The path of a file entry as the reader rebuilds it (points copied, `smooth` true
// unless false, `closed` true only when true); nothing when the entry is not an object
// with a `points` list of finite {x, y} points. Whether the path is valid is not
// checked here.
std::optional<TweenPath> tweenPathFromJson(const nlohmann::ordered_json& value);
// The wave of a file entry, or nothing when a field has the wrong type; ranges are not
// checked here.
std::optional<Wave> waveFromJson(const nlohmann::ordered_json& value);

}  // namespace dad
