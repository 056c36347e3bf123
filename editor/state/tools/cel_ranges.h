#pragma once
// The cels a timeline range covers, each image once, and the layers of a list that
// hold pixels.

#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

struct CelRef {
  std::string layerId;
  std::string frameId;
  friend bool operator==(const CelRef&, const CelRef&) = default;
};

// Layer by layer in the given order, frame by frame in timeline order, the cels that
// exist there and show an image not listed yet, so linked cels come once. Ids that
// name nothing are skipped.
std::vector<CelRef> uniqueCels(const Document& doc, const std::vector<std::string>& layerIds,
                               const std::vector<std::string>& frameIds);

// The ids of the layers that are not groups, in list order.
std::vector<std::string> imageLayerIds(const std::vector<LayerP>& layers);

}  // namespace dad
