#pragma once
// The reads this folder makes of the document model, in one place, so a change in how
// the model holds its layers and cels is met here alone.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/model/document.h"
#include "editor/core/raster/indexed_image.h"

namespace dad {

// The document's layer list, bottom to top in the layer tree's pre-order.
inline const std::vector<LayerP>& documentLayers(const Document& doc) { return doc.layers; }

inline const std::vector<FrameP>& documentFrames(const Document& doc) { return doc.frames; }
// Insertion-ordered, keyed by cel key.
inline const CelMap& documentCels(const Document& doc) { return doc.cels; }
inline int canvasWidth(const Document& doc) { return doc.width; }
inline int canvasHeight(const Document& doc) { return doc.height; }

// A part's own size and frames.
inline int partWidth(const Clip& clip) { return clip.width; }
inline int partHeight(const Clip& clip) { return clip.height; }
inline const std::vector<FrameP>& partFrames(const Clip& clip) { return clip.frames; }

inline bool onCanvas(const Document& doc, int x, int y) {
  return x >= 0 && y >= 0 && x < doc.width && y < doc.height;
}

// The pixels of a cel at the canvas size; nothing when the cel does not exist or its
// buffer is short of the canvas.
inline std::optional<ImageView> celImage(const Document& doc, const std::string& layerId,
                                         const std::string& frameId) {
  CelP cel = getCel(doc, layerId, frameId);
  if (!cel || !cel->pixels || cel->pixels->size() < pixelCount(doc.width, doc.height))
    return std::nullopt;
  return viewOf(std::as_const(*cel->pixels), doc.width, doc.height);
}

// A copy of a cel's pixels at the canvas size; all zeros when the cel does not exist
// or its buffer is short of the canvas.
inline Pixels celPixelsOrBlank(const Document& doc, const std::string& layerId,
                               const std::string& frameId) {
  auto image = celImage(doc, layerId, frameId);
  if (!image) return Pixels(pixelCount(doc.width, doc.height), 0);
  return Pixels(image->pixels, image->pixels + image->size());
}

}  // namespace dad
