#pragma once
// The render cache's images of placed parts: what each placement layer shows at each
// frame, its box, and the list of parts with their thumbnails.

#include "editor/core/model/document.h"
#include "editor/state/canvas/render_cache.h"

namespace dad {

// Rebuilds placementCels, placementBounds and clipViews, keeping every image object
// whose pixels and palette stay the same.
void refreshPlacements(RenderCache& cache, const Document& doc);
// A new part list with the parts' current names, when one was renamed.
void renameClipViews(RenderCache& cache, const Document& doc);

}  // namespace dad
