/*
 * Builds a standalone document for one part: view it as a document, drop the clips its layers do
 * not reach, then clone what remains to end the sharing.
 */
#include "editor/state/parts/part_extract.h"

#include <algorithm>

#include "editor/core/model/clip_view.h"
#include "editor/core/model/parts_graph.h"

namespace dad {

std::optional<Document> extractPart(const Document& doc, const std::string& clipId) {
  auto view = clipView(doc, clipId);
  if (!view) return std::nullopt;
  const std::vector<ClipP> reached = reachableClips(doc, view->layers);
  std::erase_if(view->clips, [&](const ClipP& clip) {
    return std::find(reached.begin(), reached.end(), clip) == reached.end();
  });
  return cloneDocument(*view);
}

}  // namespace dad
