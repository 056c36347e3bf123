#pragma once
// One frame of a document turned into pixels: the layer stack every consumer shares,
// merged to palette indices (the top non-zero pixel wins) or to RGBA by source-over.
// Layer opacity only reaches the RGBA merge, and only when asked for.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/core/render/composite_types.h"

namespace dad {

// The frame's layers (in its own order), each as outline under, clip-masked pixels,
// outline over. `ids` restricts which layers contribute.
CompositeStack layerStackOf(const Document& doc, const std::string& frameId,
                        const OverrideMap* overrides = nullptr, const LayerIdSet* ids = nullptr);

// layerStackOf with the pixels of placed parts; the caller's overrides win.
CompositeStack buildLayerStack(const Document& doc, const std::string& frameId,
                           const OverrideMap* overrides = nullptr, const LayerIdSet* ids = nullptr);

Pixels flattenIndexedLayers(const CompositeStack& stack, std::size_t pixelCount);
Pixels flattenIndexed(const Document& doc, const std::string& frameId, const LayerIdSet* ids = nullptr);

// width x height x 4 bytes: red, green, blue, alpha.
Pixels flattenRgba(const Document& doc, const std::string& frameId,
                   const OverrideMap* overrides = nullptr, bool applyOpacity = false);
Pixels flattenFrameRgba(const Document& doc, const std::string& frameId);
Pixels flattenRgbaWithOpacity(const Document& doc, const std::string& frameId);
// A stretch of a canvas's pixels, y * width + x onwards.
struct PixelRun {
  std::size_t from = 0;
  std::size_t count = 0;
};

// The runs of `rgba`, a composite of the whole frame, flattened again as `flattenRgba`
// makes them; every other pixel is left as it is. Pixels composite on their own except
// across outlines, so a caller that changed only those pixels and has no outlined layer
// gets the same bytes as a whole flatten. Runs are in rising order and do not overlap;
// those past the canvas are cut at its end. A buffer of another size is replaced by the
// whole composite.
void flattenRgbaRuns(const Document& doc, const std::string& frameId, bool applyOpacity,
                     const std::vector<PixelRun>& runs, Pixels& rgba);
// The same for rows firstRow..lastRow.
void flattenRgbaRows(const Document& doc, const std::string& frameId, bool applyOpacity, int firstRow, int lastRow,
                     Pixels& rgba);
// The same for the listed rows alone, in rising order; rows off the canvas are passed over.
void flattenRgbaRowList(const Document& doc, const std::string& frameId, bool applyOpacity,
                        const std::vector<int>& rows, Pixels& rgba);

struct PixelOverride {
  std::string layerId;
  PixelsRef pixels;
};
Pixels flattenWithOverrides(const Document& doc, const std::string& frameId,
                            const std::vector<PixelOverride>& overrides);

// "transparent" for alpha 0, else the colour text of the pixel.
std::string rgbaHexAt(const Pixels& rgba, std::size_t pixelIndex);

// The palette colour of the topmost visible, unclipped-away pixel; "transparent" when
// none; nullopt outside the canvas.
std::optional<std::string> pickColorAt(const Document& doc, const std::string& frameId, int x, int y);

}  // namespace dad
