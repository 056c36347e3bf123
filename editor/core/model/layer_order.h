#pragma once
// Per-frame layer order: a frame's `layerOrder` restacks siblings (each group keeps
// its subtree) for that frame and every later frame up to the next frame with an
// order of its own. Also the canonical stored form, the preview shown while an order
// is being edited, and the helpers that compute new orders from drags.
//
// "Unchanged" is signalled by an empty optional: applyLayerOrder, documentForFrame and
// applyOrderPreview answer std::nullopt where the input itself stands, so callers can
// tell an unchanged result without comparing lists.

#include <optional>
#include <string>
#include <vector>

#include "editor/core/model/document.h"

namespace dad {

// Layer ids, bottom to top.
using LayerOrder = std::vector<std::string>;

// A temporary order for one frame while the user edits it; layerFP is the
// layerStructureKey of the layers it was made for.
struct FrameOrderPreview {
  std::string frameId;
  std::string layerFP;
  LayerOrder order;
};

// The layers rearranged by the order among their siblings; nullopt when the order is
// absent or empty, names no layer, or moves nothing.
std::optional<std::vector<LayerP>> applyLayerOrder(const std::vector<LayerP>& layers,
                                                   const LayerOrder& order);
std::optional<std::vector<LayerP>> applyLayerOrder(const std::vector<LayerP>& layers,
                                                   const std::optional<LayerOrder>& order);

// The frame whose list governs the frame (itself or the nearest earlier frame with a
// list); null when none does or the frame is unknown.
FrameP layerOrderSourceFrame(const LayerStack& doc, const std::string& frameId);
std::optional<LayerOrder> effectiveLayerOrder(const LayerStack& doc, const std::string& frameId);
// The document's layers in the order in force for the frame.
std::vector<LayerP> layersForFrame(const LayerStack& doc, const std::string& frameId);
// A shallow copy of the document with the frame's layers, or nullopt when the frame's
// order changes nothing (use the document itself).
std::optional<Document> documentForFrame(const Document& doc, const std::string& frameId);
bool hasFrameLayerOrders(const LayerStack& doc);

// The canonical stored form: every id in the effective order, or nullopt when the
// order is absent or comes to the base order.
std::optional<LayerOrder> normalizeLayerOrder(const std::vector<LayerP>& layers,
                                              const std::optional<LayerOrder>& order);
// Fingerprint of the tree: "id/parentId" per layer, sorted, joined by "|".
std::string layerStructureKey(const std::vector<LayerP>& layers);

// A shallow copy whose previewed frame carries the preview's order, or nullopt when
// there is no preview, its frame is gone, the tree changed since it was made, or the
// frame already stores that order.
std::optional<Document> applyOrderPreview(const Document& doc,
                                          const std::optional<FrameOrderPreview>& preview);

// Two absent orders are the same; an absent and a present one never are.
bool sameLayerOrder(const std::optional<LayerOrder>& a, const std::optional<LayerOrder>& b);

// The full id list after moving one layer to toIndex among its siblings (counted from
// the bottom, clamped); nullopt when the layer is unknown or nothing moves.
std::optional<LayerOrder> orderWithSiblingMoved(const std::vector<LayerP>& layers,
                                                const std::string& layerId, int toIndex);
// Moves the anchor and its selected siblings as one block, dropped where the anchor
// lands; toIndex counts among the siblings without the anchor. Selected ids that are
// not siblings of the anchor are ignored.
std::optional<LayerOrder> orderWithSiblingsMoved(const std::vector<LayerP>& layers,
                                                 const std::vector<std::string>& selectedIds,
                                                 const std::string& anchorId, int toIndex);

// The ids of `after` whose position differs from `before`.
std::vector<std::string> movedLayerIds(const std::vector<LayerP>& before,
                                       const std::vector<LayerP>& after);

}  // namespace dad
