// Document creation, deep copy, cel access and the layer-tree queries.

#include "editor/core/model/document.h"

#include <climits>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace dad {

// ---- creation ------------------------------------------------------------------

std::size_t pixelCount(int width, int height) {
  // Gives 0 for a side below 1 and for a product above INT_MAX. The sides are widened before
  // multiplying, so the product itself cannot overflow: 50000 by 50000 is 2500000000, over
  // 2147483647, and gives 0.
  if (width < 1 || height < 1) return 0;
  auto n = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
  return n > static_cast<unsigned long long>(INT_MAX) ? 0 : static_cast<std::size_t>(n);
}

PixelsPtr newPixels(int width, int height) {
  // A size that pixelCount rejects gives an empty buffer, not a null pointer.
  return std::make_shared<Pixels>(pixelCount(width, height), std::uint8_t{0});
}

CelP newCel(const std::string& layerId, const std::string& frameId, PixelsPtr pixels) {
  // The new image id is what keeps this cel unlinked, because cels count as linked when their
  // image ids are equal.
  return std::make_shared<Cel>(Cel{layerId, frameId, newId("image"), std::move(pixels)});
}

Document createDocument(int width, int height) {
  Document doc;
  doc.width = width;
  doc.height = height;
  auto layer = std::make_shared<Layer>();
  layer->id = newId("layer");
  layer->name = "Layer 1";
  auto frame = std::make_shared<Frame>();
  frame->id = newId("frame");
  frame->durationMs = 100;
  doc.layers.push_back(layer);
  doc.frames.push_back(frame);
  // The key is built from the same two ids the cel carries. Lookups go by the key while other code
  // reads the cel's own fields, so the two must agree.
  doc.cels.set(celKey(layer->id, frame->id), newCel(layer->id, frame->id, newPixels(width, height)));
  return doc;
}

// ---- copies --------------------------------------------------------------------

TweenPath clonePath(const TweenPath& path) { return path; }

Placement clonePlacement(const Placement& placement) { return placement; }

std::vector<LayerP> cloneLayers(const std::vector<LayerP>& layers) {
  std::vector<LayerP> out;
  out.reserve(layers.size());
  // Makes new records but keeps their ids, so parent links and cel keys still fit the copy.
  for (const auto& l : layers) out.push_back(std::make_shared<Layer>(*l));
  return out;
}

std::vector<FrameP> cloneFrames(const std::vector<FrameP>& frames) {
  std::vector<FrameP> out;
  out.reserve(frames.size());
  for (const auto& f : frames) out.push_back(std::make_shared<Frame>(*f));
  return out;
}

CelMap cloneCels(const CelMap& cels) {
  CelMap out;
  std::unordered_map<std::string, PixelsPtr> copies;
  for (const auto& [key, cel] : cels) {
    // One buffer per image id, so linked cels stay linked in the copy and share nothing with the
    // source. Three cels on one image and one on another need two buffers. The first cel met for
    // an image supplies the pixels, and null pixels become an empty buffer.
    auto& copy = copies[cel->imageId];
    if (!copy) copy = std::make_shared<Pixels>(cel->pixels ? *cel->pixels : Pixels{});
    out.set(key, std::make_shared<Cel>(Cel{cel->layerId, cel->frameId, cel->imageId, copy}));
  }
  return out;
}

ClipP cloneClip(const Clip& clip) {
  auto out = std::make_shared<Clip>();
  // The id is kept, so placements that name this part by `clipId` still find it in a cloned
  // document.
  out->id = clip.id;
  out->name = clip.name;
  out->width = clip.width;
  out->height = clip.height;
  out->frames = cloneFrames(clip.frames);
  out->layers = cloneLayers(clip.layers);
  out->cels = cloneCels(clip.cels);
  out->exportMode = clip.exportMode;
  return out;
}

template <class T>
static std::vector<std::shared_ptr<T>> cloneRecords(const std::vector<std::shared_ptr<T>>& list) {
  std::vector<std::shared_ptr<T>> out;
  out.reserve(list.size());
  for (const auto& r : list) out.push_back(std::make_shared<T>(*r));
  return out;
}

Document cloneDocument(const Document& doc) {
  // Records below the shared ones are value types, so copying them is a deep copy.
  Document out;
  out.width = doc.width;
  out.height = doc.height;
  // The copy gets its own palette even when the source has none, so this field is never null in a
  // clone.
  out.palette = std::make_shared<Palette>(doc.palette ? *doc.palette : Palette{});
  out.layers = cloneLayers(doc.layers);
  out.frames = cloneFrames(doc.frames);
  out.cels = cloneCels(doc.cels);
  out.deformers = doc.deformers;
  out.tweens = cloneRecords(doc.tweens);
  out.tags = cloneRecords(doc.tags);
  out.ramps = doc.ramps;
  out.slices = doc.slices;
  out.selections = doc.selections;
  out.terrains = doc.terrains;
  out.clips.reserve(doc.clips.size());
  for (const auto& c : doc.clips) out.clips.push_back(cloneClip(*c));
  out.meta = doc.meta;
  out.symmetry = doc.symmetry;
  out.tile = doc.tile;
  out.agent = doc.agent;
  out.exports = doc.exports;
  return out;
}

// ---- lookups -------------------------------------------------------------------

int layerIndex(const std::vector<LayerP>& layers, const std::string& id) {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i]->id == id) return static_cast<int>(i);
  return -1;
}

LayerP findLayer(const std::vector<LayerP>& layers, const std::string& id) {
  int i = layerIndex(layers, id);
  return i < 0 ? nullptr : layers[static_cast<std::size_t>(i)];
}

LayerP findLayer(const LayerStack& doc, const std::string& id) { return findLayer(doc.layers, id); }

int frameIndexIn(const std::vector<FrameP>& frames, const std::string& id) {
  // Null entries are skipped but still count as positions. The first match wins, and -1 means not
  // found.
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i] && frames[i]->id == id) return static_cast<int>(i);
  return -1;
}

int frameIndex(const LayerStack& doc, const std::string& id) { return frameIndexIn(doc.frames, id); }

ClipP findClip(const Document& doc, const std::string& id) {
  for (const auto& clip : doc.clips)
    if (clip && clip->id == id) return clip;
  return nullptr;
}

FrameP findFrame(const LayerStack& doc, const std::string& id) {
  int i = frameIndex(doc, id);
  return i < 0 ? nullptr : doc.frames[static_cast<std::size_t>(i)];
}

CelP getCel(const LayerStack& doc, const std::string& layerId, const std::string& frameId) {
  const CelP* cel = doc.cels.find(celKey(layerId, frameId));
  return cel ? *cel : nullptr;
}

CelP ensureCel(LayerStack& doc, const std::string& layerId, const std::string& frameId) {
  // An existing cel is returned as it is, linked image included, so drawing on it shows in the
  // frames that share it. A new one is blank, has its own image, and takes the size of the stack
  // it is in, which for a part is the part's size.
  if (auto cel = getCel(doc, layerId, frameId)) return cel;
  auto cel = newCel(layerId, frameId, newPixels(doc.width, doc.height));
  doc.cels.set(celKey(layerId, frameId), cel);
  return cel;
}

std::vector<std::string> linkedFrameIds(const LayerStack& doc, const std::string& layerId,
                                        const std::string& frameId) {
  auto cel = getCel(doc, layerId, frameId);
  // Without a cel the frame stands alone. Otherwise the result is in frame order and includes the
  // given frame itself if the stack lists it.
  if (!cel) return {frameId};
  std::vector<std::string> out;
  for (const auto& f : doc.frames) {
    auto other = getCel(doc, layerId, f->id);
    if (other && other->imageId == cel->imageId) out.push_back(f->id);
  }
  return out;
}

// ---- layer tree ------------------------------------------------------------------

std::vector<LayerP> childLayers(const LayerStack& doc, const std::string& groupId) {
  std::vector<LayerP> out;
  for (const auto& l : doc.layers)
    if (l->parentId && *l->parentId == groupId) out.push_back(l);
  return out;
}

std::vector<LayerP> descendantLayers(const LayerStack& doc, const std::string& groupId) {
  // One pass is enough when a group stands before its contents in the list, as its id is then in
  // the set by the time its children come up. Nested groups add their own ids as they are met.
  std::unordered_set<std::string> within{groupId};
  std::vector<LayerP> out;
  for (const auto& l : doc.layers) {
    // The last test keeps the group out of its own result if its parent chain leads back to it.
    if (l->parentId && within.count(*l->parentId) && l->id != groupId) {
      out.push_back(l);
      within.insert(l->id);
    }
  }
  return out;
}

// Ancestors of a layer record, nearest first; a damaged tree never loops. Each parent is
// found through one map built for the call, so a deep chain costs its length, not its
// length times the layer count.
static std::vector<LayerP> ancestorsOf(const LayerStack& doc, const Layer& layer) {
  std::vector<LayerP> out;
  // Top-level layers leave before the map is built, which keeps the visibility and lock checks
  // cheap for them.
  if (!layer.parentId) return out;
  std::unordered_map<std::string_view, const LayerP*> byId;  // the first layer of an id
  byId.reserve(doc.layers.size());
  for (const LayerP& l : doc.layers) byId.emplace(l->id, &l);
  // Starts with the layer itself, so a loop ends on return to it: if a has parent b and b has
  // parent a, the ancestors of a are just b.
  std::unordered_set<std::string> seen{layer.id};
  auto parent = layer.parentId;
  while (parent && !seen.count(*parent)) {
    auto it = byId.find(*parent);
    // A parent id that names no layer ends the walk, and the ancestors found so far are kept.
    if (it == byId.end()) break;
    const LayerP& p = *it->second;
    seen.insert(p->id);
    out.push_back(p);
    parent = p->parentId;
  }
  return out;
}

std::vector<LayerP> ancestorLayers(const LayerStack& doc, const std::string& layerId) {
  auto layer = findLayer(doc, layerId);
  return layer ? ancestorsOf(doc, *layer) : std::vector<LayerP>{};
}

bool isEffectivelyVisible(const LayerStack& doc, const Layer& layer) {
  // The layer's own flag is tested first, so a hidden layer never pays for the ancestor walk.
  if (!layer.visible) return false;
  for (const auto& a : ancestorsOf(doc, layer))
    if (!a->visible) return false;
  return true;
}

bool isEffectivelyLocked(const LayerStack& doc, const Layer& layer) {
  if (layer.locked) return true;
  for (const auto& a : ancestorsOf(doc, layer))
    if (a->locked) return true;
  return false;
}

// The nearest lower layer of the same parent that is not clipped itself.
static LayerP lowerUnclippedSibling(const LayerStack& doc, const Layer& layer) {
  int pos = layerIndex(doc.layers, layer.id);
  // Lower means earlier in the list. Clipped siblings are passed over, so in a stack of base, A
  // clipped, B clipped, both A and B rest on base. If the layer is not in the list, `pos` is -1
  // and the loop never runs.
  for (int i = pos - 1; i >= 0; --i) {
    const auto& l = doc.layers[static_cast<std::size_t>(i)];
    // Two unset parent ids compare equal, so top-level layers are siblings of one another.
    if (l->parentId == layer.parentId && !l->clipped) return l;
  }
  return nullptr;
}

LayerP clipBaseLayer(const LayerStack& doc, const Layer& layer) {
  return layer.clipped ? lowerUnclippedSibling(doc, layer) : nullptr;
}

bool canClip(const LayerStack& doc, const Layer& layer) {
  // Ignores the layer's own `clipped` flag, so it can be asked before clipping is turned on.
  return lowerUnclippedSibling(doc, layer) != nullptr;
}

std::vector<LayerRow> layerTreeRows(const std::vector<LayerP>& layers) {
  // The length is given because the text starts with a NUL, where a plain C string would end. The
  // NUL also keeps this key apart from ordinary ids.
  static const std::string kTop = std::string("\0top", 4);
  std::unordered_map<std::string, std::vector<LayerP>> children;
  // Children keep list order under their parent's id. A layer whose parent id names no layer is
  // filed under a key that is never visited, so it gets no row.
  for (const auto& l : layers) children[l->parentId ? *l->parentId : kTop].push_back(l);

  std::vector<LayerRow> rows;
  std::vector<LayerRow> stack;
  std::unordered_set<const Layer*> emitted;
  auto pushChildren = [&](const std::string& parent, int depth) {
    auto it = children.find(parent);
    if (it == children.end()) return;
    for (const auto& c : it->second) stack.push_back({c, depth});  // the top pops first
  };
  // With L1 and G at the top and A, B inside G, L1 and G are pushed and G pops first. It then
  // pushes A and B, so the rows read G, B, A, L1: the end of the list comes first, and each open
  // group is followed by its contents.
  pushChildren(kTop, 0);
  while (!stack.empty()) {
    // Copied, since the pop and the pushes below would leave a reference dangling.
    auto row = stack.back();
    stack.pop_back();
    // Two groups with the same id would each push the same children; this lets every layer record
    // through once, and it also stops loops.
    if (!emitted.insert(row.layer.get()).second) continue;
    rows.push_back(row);
    if (row.layer->kind == LayerKind::Group && !row.layer->collapsed)
      pushChildren(row.layer->id, row.depth + 1);
  }
  return rows;
}

// ---- tween spans -----------------------------------------------------------------

std::vector<std::string> tweenFrameIds(const Document& doc, const TweenSpan& span) {
  int a = frameIndex(doc, span.fromFrameId);
  int b = frameIndex(doc, span.toFrameId);
  // Needs two different frames that both exist; a span that starts and ends on one frame covers
  // nothing.
  if (a < 0 || b < 0 || a == b) return {};
  if (a > b) std::swap(a, b);
  std::vector<std::string> out;
  for (int i = a; i <= b; ++i) out.push_back(doc.frames[static_cast<std::size_t>(i)]->id);
  return out;
}

std::vector<std::string> tweenDerivedFrameIds(const Document& doc, const TweenSpan& span) {
  auto ids = tweenFrameIds(doc, span);
  // The earliest frame of the span is not derived, so a span over positions 2 to 5 derives 3, 4
  // and 5. celLockReason relies on this to leave that first cel unlocked by the span.
  if (!ids.empty()) ids.erase(ids.begin());
  return ids;
}

TweenSpanP tweenCoveringCel(const Document& doc, const std::string& layerId,
                            const std::string& frameId) {
  // The first span in list order wins when several cover the same cel.
  for (const auto& span : doc.tweens) {
    if (span->layerId != layerId) continue;
    for (const auto& id : tweenDerivedFrameIds(doc, *span))
      if (id == frameId) return span;
  }
  return nullptr;
}

std::string tweenKind(const TweenSpan& span) {
  // `params` wins over `path`, and a span with neither counts as "wave", so callers must still
  // check that the wave record is there.
  if (span.params) return span.params->kind;
  if (span.path) return "path";
  return "wave";
}

// ---- locks and agent counters ------------------------------------------------------

std::optional<std::string> celLockReason(const Document& doc, const std::string& layerId,
                                         const std::string& frameId) {
  auto layer = findLayer(doc, layerId);
  // Tested before tweens, so a placement layer gets this reason even where a span covers the cel.
  // "?" stands in when the layer has no placement.
  if (layer && layer->kind == LayerKind::Clip) {
    std::string clipId = layer->placement ? layer->placement->clipId : "?";
    return "placement cels are pixel-locked (clipId=" + clipId +
           "): draw inside the part by passing clipId, or bakePlacement first";
  }
  if (auto span = tweenCoveringCel(doc, layerId, frameId))
    return "tween-derived cel (tweenId=" + span->id + "): bake the span first";
  return std::nullopt;
}

void recordAgentOps(Document& doc, double count, std::optional<std::string> now) {
  // Ignores NaN, infinities, zero, negatives and fractions such as 2.5, leaving counter and times
  // unchanged.
  if (!std::isfinite(count) || count <= 0 || std::floor(count) != count) return;
  std::string at = now ? *now : isoTimestampNow();
  if (!doc.agent) {
    // The first count sets both times to the same moment. Later calls add to `ops` and move only
    // `lastAt`, so 3 and then 2 leaves 5.
    doc.agent = AgentInfo{count, at, at};
    return;
  }
  doc.agent->ops += count;
  doc.agent->lastAt = at;
}

}  // namespace dad
