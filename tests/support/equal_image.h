#pragma once
// A cel that shares another's buffer as the document reader shares equal images.

#include <memory>
#include <string>

#include "editor/core/model/document.h"

namespace dad::test {

// A cel at `toFrameId` showing the buffer of the layer's cel at `fromFrameId` under an
// image id of its own: equal, not linked.
inline CelP shareEqualImage(Document& doc, const std::string& layerId, const std::string& fromFrameId,
                            const std::string& toFrameId) {
  const CelP from = *doc.cels.find(celKey(layerId, fromFrameId));
  auto cel = std::make_shared<Cel>(Cel{layerId, toFrameId, newId("image"), from->pixels});
  doc.cels.set(celKey(layerId, toFrameId), cel);
  return cel;
}

}  // namespace dad::test
