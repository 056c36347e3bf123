/*
 * Finds which pixels of a layer survive clipping, in two ways. ClipMasks builds whole-frame
 * buffers of 0 and 1 and keeps them by layer slot: maskFor runs evaluate, which works through
 * coverage and mask tasks, each pushing what it still needs and resuming once that is done. The
 * per-pixel functions answer for a single pixel by recursion, take no overrides, and keep nothing
 * between calls. clippedLayerPixels puts the document in the frame's order before it asks for a
 * mask.
 */
#include "editor/core/render/clip_masks.h"

#include <algorithm>

#include "editor/core/model/layer_order.h"
#include "editor/core/render/layer_pixels.h"

namespace dad {

namespace {

// The per-pixel rule used by colour picking stops at this nesting.
constexpr int kMaxPickNesting = 32;

}  // namespace

// Keeps a reference to the document and the overrides pointer, so both must outlive the object,
// and the layer list must not change: slots index doc_.layers and the state and buffer vectors
// alike.
ClipMasks::ClipMasks(const Document& docAt, std::string frameId, const OverrideMap* overrides)
    : doc_(docAt),
      frameId_(std::move(frameId)),
      overrides_(overrides),
      index_(docAt.layers),
      size_(pixelCount(docAt.width, docAt.height)),
      coverageState_(docAt.layers.size(), kUnseen),
      coverage_(docAt.layers.size()),
      maskState_(docAt.layers.size(), kUnseen),
      masks_(docAt.layers.size()) {}

const Pixels* ClipMasks::maskFor(const Layer& layer) {
  int s = index_.slot(layer);
  if (s < 0) return nullptr;
  // The state decides, not the pointer, because a null mask is also a finished answer: nothing
  // clips the layer.
  if (maskState_[static_cast<std::size_t>(s)] == kUnseen) evaluate({s, true});
  return masks_[static_cast<std::size_t>(s)].get();
}

// Coverages and masks depend on each other (a group's coverage on its children's
// masks, a mask on its base's coverage and its parent's mask); they are worked out on
// an explicit stack, so no depth of nesting reaches the call stack. A value still
// being built when it is needed again (only in damaged trees) is read as it stands:
// a partly built coverage, or no mask.
void ClipMasks::evaluate(Task root) {
  std::vector<Task> pending;
  start(*doc_.layers[static_cast<std::size_t>(root.slot)], root.mask, pending);
  while (!pending.empty()) {
    std::size_t top = pending.size() - 1;
    // A copy, because a step may push onto the stack and move its storage; the new position is
    // therefore written back by index below. A step that answers true has pushed nothing, so the
    // pop removes the right task.
    Task task = pending[top];
    bool finished = task.mask ? stepMask(task, pending) : stepCoverage(task, pending);
    if (finished) {
      pending.pop_back();
    } else {
      pending[top].next = task.next;
    }
  }
}

void ClipMasks::start(const Layer& layer, bool mask, std::vector<Task>& pending) {
  auto s = static_cast<std::size_t>(index_.slot(layer));
  if (mask) {
    // Busy is set before the task runs, so a tree that loops back here does not push it again and
    // evaluate ends.
    maskState_[s] = kBusy;
  } else {
    coverageState_[s] = kBusy;
    coverage_[s] = std::make_shared<Pixels>(size_, 0);
  }
  pending.push_back({static_cast<int>(s), mask});
}

bool ClipMasks::stepCoverage(Task& task, std::vector<Task>& pending) {
  auto s = static_cast<std::size_t>(task.slot);
  const Layer& layer = *doc_.layers[s];
  std::uint8_t* out = coverage_[s]->data();
  if (layer.kind != LayerKind::Group) {
    if (auto px = sourcePixels(doc_, layer, frameId_, overrides_)) {
      std::size_t n = std::min(size_, px->size());
      const std::uint8_t* src = px->data();
      // Palette indices become 0 or 1, since masks are joined bit by bit: an index of 4 and a mask
      // byte of 1 would otherwise give 0. Pixels past the end of a short buffer stay uncovered.
      for (std::size_t i = 0; i < n; ++i) out[i] = src[i] != 0;
    }
    coverageState_[s] = kDone;
    return true;
  }
  const auto& kids = index_.children(layer.id);
  for (; task.next < kids.size(); ++task.next) {
    const Layer* child = kids[task.next];
    if (!child->visible) continue;
    auto c = static_cast<std::size_t>(index_.slot(*child));
    // A new child can be met three times: to ask for its coverage, to ask for its mask, and to be
    // merged. The position stays on it until the merge, so each visible child is merged once.
    if (coverageState_[c] == kUnseen) {
      start(*child, false, pending);
      return false;
    }
    if (maskState_[c] == kUnseen) {
      start(*child, true, pending);
      return false;
    }
    const std::uint8_t* in = coverage_[c]->data();
    if (const Pixels* m = masks_[c].get()) {
      const std::uint8_t* keep = m->data();
      for (std::size_t i = 0; i < size_; ++i) out[i] |= in[i] & keep[i];
    } else {
      for (std::size_t i = 0; i < size_; ++i) out[i] |= in[i];
    }
  }
  coverageState_[s] = kDone;
  return true;
}

// Keeps no position: after each request it starts again from the top and finds that value no
// longer unseen.
bool ClipMasks::stepMask(const Task& task, std::vector<Task>& pending) {
  auto s = static_cast<std::size_t>(task.slot);
  const Layer& layer = *doc_.layers[s];
  const Layer* base = index_.clipBase(layer);
  bool baseShown = base && index_.visible(*base);
  std::size_t b = baseShown ? static_cast<std::size_t>(index_.slot(*base)) : 0;
  if (baseShown && coverageState_[b] == kUnseen) {
    start(*base, false, pending);
    return false;
  }
  const Layer* parent = index_.parent(layer);
  int p = parent ? index_.slot(*parent) : -1;
  if (p >= 0 && maskState_[static_cast<std::size_t>(p)] == kUnseen) {
    start(*parent, true, pending);
    return false;
  }
  std::shared_ptr<const Pixels> above =
      p >= 0 && maskState_[static_cast<std::size_t>(p)] == kDone ? masks_[static_cast<std::size_t>(p)] : nullptr;
  if (!base) {
    masks_[s] = std::move(above);
  } else if (!baseShown) {
    masks_[s] = std::make_shared<const Pixels>(size_, 0);
  } else if (!above && coverageState_[b] == kDone) {
    masks_[s] = coverage_[b];  // finished, so never written again
  } else {
    // Copied, because the coverage is kept for other layers or still being built. Base 1 1 0 under
    // a parent mask 0 1 1 leaves 0 1 0.
    auto mask = std::make_shared<Pixels>(*coverage_[b]);
    if (above) {
      std::uint8_t* out = mask->data();
      const std::uint8_t* keep = above->data();
      for (std::size_t i = 0; i < size_; ++i) out[i] &= keep[i];
    }
    masks_[s] = std::move(mask);
  }
  maskState_[s] = kDone;
  return true;
}

std::unique_ptr<ClipMasks> clipMasks(const Document& docAt, const std::string& frameId,
                                     const OverrideMap* overrides) {
  if (!anyLayerClipped(docAt)) return nullptr;
  return std::make_unique<ClipMasks>(docAt, frameId, overrides);
}

namespace {

bool pixelSurvives(const Document& doc, const LayerTreeIndex& index, const Layer& layer,
                   const std::string& frameId, int i, int depth);

bool coversPixel(const Document& doc, const LayerTreeIndex& index, const Layer& base,
                 const std::string& frameId, int i, int depth) {
  if (depth > kMaxPickNesting || !index.visible(base)) return false;
  if (base.kind != LayerKind::Group) {
    auto px = layerPixels(doc, base, frameId);
    // A negative i turns into a huge unsigned number and fails the size check.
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

// The recursion is at most kMaxPickNesting deep; the walk up the parents is a loop
// that stops only where a clip step is.
bool pixelSurvives(const Document& doc, const LayerTreeIndex& index, const Layer& layer,
                   const std::string& frameId, int i, int depth) {
  std::size_t steps = 0;
  // Every clip step on the way up must let the pixel through; the first that does not decides. The
  // step count ends the walk even if damaged parents form a loop.
  for (const Layer* l = index.clipStep(layer); l && steps <= doc.layers.size(); ++steps) {
    if (!coversPixel(doc, index, *index.clipBase(*l), frameId, i, depth)) return false;
    const Layer* up = index.parent(*l);
    l = up ? index.clipStep(*up) : nullptr;
  }
  return true;
}

}  // namespace

bool isVisibleThroughClip(const Document& docAt, const LayerTreeIndex& index, const Layer& layer,
                          const std::string& frameId, int pixelIndex) {
  return pixelSurvives(docAt, index, layer, frameId, pixelIndex, 0);
}

bool isVisibleThroughClip(const Document& docAt, const Layer& layer, const std::string& frameId,
                          int pixelIndex) {
  LayerTreeIndex index(docAt.layers);
  return isVisibleThroughClip(docAt, index, layer, frameId, pixelIndex);
}

PixelsRef clippedLayerPixels(const Document& doc, const std::string& layerId,
                             const std::string& frameId) {
  auto reordered = documentForFrame(doc, frameId);
  // This may refer to the reordered copy, and the masks refer to it in turn, so both must stay
  // alive until maskPixels returns.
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
