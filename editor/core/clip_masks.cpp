/*
 * Works out where clipped layers may show, as buffers of 0 and 1 with one byte per pixel. A
 * layer's mask is the AND of the coverage of its own clip base and of the bases of the groups
 * around it; a group's coverage is the OR of its visible children, each cut by its own mask. The
 * two computations call each other, so each stores its cache entry before going deeper, which ends
 * cycles. A separate route answers for a single pixel without building buffers. Bases are found by
 * layer position, so the document must already be in the frame's layer order.
 */
#include "editor/core/clip_masks.h"

#include <algorithm>

#include "editor/core/layer_order.h"
#include "editor/core/layer_pixels.h"

namespace dad {

namespace {

// Group nesting past this depth counts as empty; it only happens in damaged files and
// keeps the walk from exhausting the stack.
constexpr int kMaxNesting = 256;
// The per-pixel rule used by colour picking stops earlier.
constexpr int kMaxPickNesting = 32;

// The base is the nearest unclipped sibling earlier in the list. Clipped siblings are stepped
// over, so in A, B (clipped), C (clipped) both B and C use A. With no such sibling the result is
// null and the layer is not clipped.
const Layer* clipBaseIn(const Document& doc, const LayerTreeIndex& index, const Layer& layer) {
  if (!layer.clipped) return nullptr;
  for (int i = index.position(layer.id) - 1; i >= 0; --i) {
    const Layer* l = doc.layers[static_cast<std::size_t>(i)].get();
    if (l->parentId == layer.parentId && !l->clipped) return l;
  }
  return nullptr;
}

}  // namespace

// The document and the overrides are held by reference and the caches are keyed by layer address,
// so both must outlive this object and the layers must stay in place.
ClipMasks::ClipMasks(const Document& docAt, std::string frameId, const OverrideMap* overrides)
    : doc_(docAt),
      frameId_(std::move(frameId)),
      overrides_(overrides),
      index_(docAt.layers),
      size_(pixelCount(docAt.width, docAt.height)) {}

const Pixels* ClipMasks::maskFor(const Layer& layer) { return maskAt(layer, 0); }

const Pixels& ClipMasks::coverage(const Layer& layer, int depth) {
  auto found = coverage_.find(&layer);
  if (found != coverage_.end()) return found->second;
  // Stored before the children are visited, so a parent loop reads a partial coverage.
  Pixels& cov = coverage_.emplace(&layer, Pixels(size_, 0)).first->second;
  if (depth > kMaxNesting) return cov;
  if (layer.kind != LayerKind::Group) {
    if (auto px = sourcePixels(doc_, layer, frameId_, overrides_)) {
      // A source shorter than the canvas leaves the remaining pixels uncovered.
      std::size_t n = std::min(size_, px->size());
      const std::uint8_t* src = px->data();
      // Reduced to 0 or 1 because masks are combined bitwise: a raw value of 6 & 1 would give 0
      // and lose the pixel.
      for (std::size_t i = 0; i < n; ++i) cov[i] = src[i] != 0;
    }
    return cov;
  }
  for (const Layer* child : index_.children(layer.id)) {
    if (!child->visible) continue;
    const Pixels& c = coverage(*child, depth + 1);
    const Pixels* m = maskAt(*child, depth + 1);
    std::uint8_t* out = cov.data();
    const std::uint8_t* in = c.data();
    if (m) {
      const std::uint8_t* keep = m->data();
      for (std::size_t i = 0; i < size_; ++i) out[i] |= in[i] & keep[i];
    } else {
      for (std::size_t i = 0; i < size_; ++i) out[i] |= in[i];
    }
  }
  return cov;  // map nodes keep their address when the map grows
}

const Pixels* ClipMasks::maskAt(const Layer& layer, int depth) {
  auto found = masks_.find(&layer);
  if (found != masks_.end()) return found->second ? &*found->second : nullptr;
  masks_.emplace(&layer, std::nullopt);  // a cycle reads "no mask"
  std::optional<Pixels> mask;
  std::size_t steps = 0;
  // The step limit ends the climb when parent ids form a loop.
  for (const Layer* l = &layer; l && steps <= doc_.layers.size(); ++steps) {
    if (const Layer* base = clipBaseIn(doc_, index_, *l)) {
      // Starts as all ones so each base can only narrow it. It stays unset when no base is found,
      // which keeps "not clipped" apart from "fully hidden".
      if (!mask) mask.emplace(size_, 1);
      // A hidden base hides what is clipped to it, rather than releasing it.
      if (!index_.visible(*base) || depth > kMaxNesting) {
        std::fill(mask->begin(), mask->end(), std::uint8_t{0});
      } else {
        const std::uint8_t* cov = coverage(*base, depth + 1).data();
        std::uint8_t* out = mask->data();
        for (std::size_t i = 0; i < size_; ++i) out[i] &= cov[i];
      }
    }
    l = l->parentId ? index_.find(*l->parentId) : nullptr;
  }
  auto& slot = masks_.at(&layer);
  slot = std::move(mask);
  return slot ? &*slot : nullptr;
}

std::unique_ptr<ClipMasks> clipMasks(const Document& docAt, const std::string& frameId,
                                     const OverrideMap* overrides) {
  if (!anyLayerClipped(docAt)) return nullptr;
  return std::make_unique<ClipMasks>(docAt, frameId, overrides);
}

namespace {

bool pixelSurvives(const Document& doc, const LayerTreeIndex& index, const Layer& layer,
                   const std::string& frameId, int i, int depth);

// Whether the base shows anything at this pixel. A group does if one visible child has the pixel
// and that child also survives its own clipping, hence the mutual calls with pixelSurvives.
bool coversPixel(const Document& doc, const LayerTreeIndex& index, const Layer& base,
                 const std::string& frameId, int i, int depth) {
  if (depth > kMaxPickNesting || !index.visible(base)) return false;
  if (base.kind != LayerKind::Group) {
    auto px = layerPixels(doc, base, frameId);
    return px && static_cast<std::size_t>(i) < px->size() && (*px)[static_cast<std::size_t>(i)];
  }
  for (const Layer* child : index.children(base.id)) {
    if (!child->visible) continue;
    if (coversPixel(doc, index, *child, frameId, i, depth + 1) &&
        pixelSurvives(doc, index, *child, frameId, i, depth + 1))
      return true;
  }
  return false;
}

// Climbs from the layer through its groups; one base without the pixel is enough to hide it, and
// levels without a base are passed over.
bool pixelSurvives(const Document& doc, const LayerTreeIndex& index, const Layer& layer,
                   const std::string& frameId, int i, int depth) {
  std::size_t steps = 0;
  for (const Layer* l = &layer; l && steps <= doc.layers.size(); ++steps) {
    if (const Layer* base = clipBaseIn(doc, index, *l))
      if (!coversPixel(doc, index, *base, frameId, i, depth)) return false;
    l = l->parentId ? index.find(*l->parentId) : nullptr;
  }
  return true;
}

}  // namespace

bool isVisibleThroughClip(const Document& docAt, const Layer& layer, const std::string& frameId,
                          int pixelIndex) {
  LayerTreeIndex index(docAt.layers);
  return pixelSurvives(docAt, index, layer, frameId, pixelIndex, 0);
}

PixelsRef clippedLayerPixels(const Document& doc, const std::string& layerId,
                             const std::string& frameId) {
  auto reordered = documentForFrame(doc, frameId);
  // From here on everything reads this order, since another layer order can give a layer a
  // different clip base.
  const Document& at = reordered ? *reordered : doc;
  auto layer = findLayer(at, layerId);
  if (!layer) {
    auto cel = getCel(at, layerId, frameId);
    return cel ? PixelsRef(cel->pixels) : nullptr;
  }
  auto px = layerPixels(at, *layer, frameId);
  if (!px) return nullptr;
  auto masks = clipMasks(at, frameId);
  return maskPixels(px, masks ? masks->maskFor(*layer) : nullptr);
}

}  // namespace dad
