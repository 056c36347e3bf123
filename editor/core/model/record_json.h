#pragma once
// Document records in their file form: the JSON the document file writes for a
// deformer's parameters, a tween path, a wave and an export recipe, and the way back
// for the records the file keeps as they stand.

#include <optional>
#include <string>

#include "editor/core/values/json.h"
#include "editor/core/model/document.h"

namespace dad {

Json pointJson(const Point& p);
Json tweenPathJson(const TweenPath& path);
Json waveJson(const Wave& wave);
Json jitterJson(const Jitter& jitter);
Json bezierMeshJson(const BezierMesh& mesh);
Json deformerParamsJson(const DeformerParams& params);
Json exportRecipeJson(const ExportRecipe& recipe);
Json outlineJson(const LayerOutline& outline);
// Only the fields that are set.
Json metaJson(const DocMeta& meta);

// The path of a file entry as the reader rebuilds it (points copied, `smooth` true
// unless false, `closed` true only when true); nothing when the entry is not an object
// with a `points` list of finite {x, y} points. Whether the path is valid is not
// checked here.
std::optional<TweenPath> tweenPathFromJson(const Json& value);
// The wave of a file entry, or nothing when a field has the wrong type; ranges are not
// checked here.
std::optional<Wave> waveFromJson(const Json& value);

}  // namespace dad
