/*
 * Reduces a choice of layers and frames to the distinct images behind it, so that work done per
 * cel need not meet a shared image twice. A second helper filters groups out of a layer list.
 */
#include "editor/state/tools/cel_ranges.h"

#include <algorithm>
#include <unordered_set>

namespace dad {

std::vector<CelRef> uniqueCels(const Document& doc, const std::vector<std::string>& layerIds,
                               const std::vector<std::string>& frameIds) {
  // Walking the document's frames rather than frameIds gives timeline order and drops unknown or
  // repeated ids.
  std::vector<std::string> frames;
  for (const FrameP& f : doc.frames) {
    if (std::find(frameIds.begin(), frameIds.end(), f->id) != frameIds.end())
      frames.push_back(f->id);
  }
  std::vector<CelRef> out;
  std::unordered_set<std::string> images;
  for (const std::string& layerId : layerIds) {
    for (const std::string& frameId : frames) {
      CelP cel = getCel(doc, layerId, frameId);
      // insert reports false for an image already listed, so the first cel showing it stands for
      // the rest.
      if (cel && images.insert(cel->imageId).second) out.push_back({layerId, frameId});
    }
  }
  return out;
}

std::vector<std::string> imageLayerIds(const std::vector<LayerP>& layers) {
  std::vector<std::string> out;
  for (const LayerP& l : layers)
    if (l->kind != LayerKind::Group) out.push_back(l->id);
  return out;
}

}  // namespace dad
