/*
 * Turns a document, or one record of it, into JSON by pushing fields into a JsonOut. Writers such
 * as layersOut append one whole array or object, so inside an object the caller writes the key
 * first. addUsers, clipSectionMembers and writeDocumentMembers instead write bare entries and need
 * an array or object already open. The public describe functions run the same writers through
 * asValue, which collects the output as a value, so a record described alone reads the same as
 * inside the whole document. Parts go through the same layer and link writers as the document,
 * because those take a LayerStack.
 */
#include "editor/core/model/describe_document.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/core/colour/color.h"
#include "editor/core/values/json_out.h"
#include "editor/core/colour/palette.h"
#include "editor/core/model/parts_graph.h"
#include "editor/core/model/record_json.h"
#include "editor/core/model/selection_mask.h"
#include "editor/core/model/terrain.h"
#include "editor/core/animation/tween_span.h"

namespace dad {

namespace {

using J = DescribeJson;

// ---- copies of records ------------------------------------------------------------

J cycleJson(const RampCycle& cycle) {
  return J{{"enabled", cycle.enabled}, {"stepMs", cycle.stepMs}, {"direction", cycle.direction}};
}

void sliceOut(JsonOut& o, const Slice& slice) {
  o.beginObject();
  o.field("id", slice.id).field("name", slice.name).field("x", slice.x).field("y", slice.y);
  o.field("w", slice.w).field("h", slice.h).field("export", slice.exported);
  o.end();
}

// ---- palette --------------------------------------------------------------------

void colorTextsOut(JsonOut& o, const std::vector<Color>& colors) {
  o.beginArray();
  // Slot 0 is written as "transparent" whatever colour is stored there, so three colours come out
  // as "transparent" and then the texts of slots 1 and 2. Positions still match the palette's own
  // indices.
  for (std::size_t i = 0; i < colors.size(); ++i)
    if (i == 0) o.put("transparent");
    else o.put(formatColor(colors[i]));
  o.end();
}

const Palette& paletteOf(const Document& doc) {
  // Static, so the reference handed out for a document without a palette stays valid after the
  // call. Otherwise the reference is only good while the document keeps its palette.
  static const Palette kNoPalette;
  return doc.palette ? *doc.palette : kNoPalette;
}

void rampsOut(JsonOut& o, const Document& doc) {
  const auto& colors = paletteOf(doc).colors;
  o.beginArray();
  for (const auto& ramp : doc.ramps) {
    o.beginObject();
    o.field("id", ramp.id).field("name", ramp.name).field("indices", ramp.indices);
    o.key("colors");
    o.beginArray();
    for (int index : ramp.indices) {
      // The sign test comes before the cast, since a negative int would turn into a huge size.
      // With four colours, indices 1 to 3 give their colour, and 0, -1 and 4 give "transparent",
      // which keeps this array in step with `indices`.
      const bool inside = index > 0 && static_cast<std::size_t>(index) < colors.size();
      o.put(inside ? formatColor(colors[static_cast<std::size_t>(index)]) : std::string("transparent"));
    }
    o.end();
    o.field("cycle", ramp.cycle ? cycleJson(*ramp.cycle) : J(nullptr));
    o.end();
  }
  o.end();
}

void variantsOut(JsonOut& o, const Document& doc) {
  const Palette& palette = paletteOf(doc);
  o.beginArray();
  for (const auto& variant : paletteVariants(palette)) {
    o.beginObject();
    o.field("id", variant.id).field("name", variant.name);
    o.key("colors");
    colorTextsOut(o, effectivePaletteColors(palette, &variant));
    o.end();
  }
  o.end();
}

// ---- frames and timing ------------------------------------------------------------

void framesOut(JsonOut& o, const Document& doc) {
  o.beginArray();
  for (const auto& frame : doc.frames) {
    o.beginObject();
    o.field("id", frame->id).field("durationMs", frame->durationMs).field("layerOrder", frame->layerOrder);
    o.end();
  }
  o.end();
}

void deformersOut(JsonOut& o, const Document& doc) {
  o.beginArray();
  for (const auto& d : doc.deformers) {
    o.beginObject();
    o.field("id", d.id).field("name", d.name).field("kind", d.params.kind);
    o.end();
  }
  o.end();
}

void tweensOut(JsonOut& o, const Document& doc) {
  o.beginArray();
  for (const auto& span : doc.tweens) {
    // The ids come in frame order with both ends included, even for a span stored back to front,
    // so the front id is the earliest frame.
    auto ids = tweenFrameIds(doc, *span);
    const int from = ids.empty() ? -1 : frameIndex(doc, ids.front());
    // Must be worked out before the first id is dropped below. A span over positions 2 to 5 has
    // four ids, so `to` is 2 + 4 - 1 = 5, and `frameIds` then lists only the three frames at 3, 4
    // and 5.
    const int to = from + static_cast<int>(ids.size()) - 1;
    if (!ids.empty()) ids.erase(ids.begin());
    const std::string kind = tweenKind(*span);
    o.beginObject();
    o.field("id", span->id).field("layerId", span->layerId).field("from", from).field("to", to);
    o.field("frameIds", ids).field("kind", kind).field("easing", span->easing);
    // The kind alone is not enough: tweenKind falls back to "wave" even for a span with no wave
    // record, so each pointer is tested before it is read.
    if (kind == "path" && span->path) o.field("path", tweenPathJson(*span->path));
    if (kind == "wave" && span->wave) o.field("wave", waveJson(*span->wave));
    o.end();
  }
  o.end();
}

void tagsOut(JsonOut& o, const Document& doc) {
  o.beginArray();
  for (const auto& tag : doc.tags) {
    const auto ids = frameRangeIds(*tag, doc.frames);
    // A tag whose range holds no frames reports -1 for both ends, beside an empty `frameIds`.
    const int from = ids.empty() ? -1 : frameIndex(doc, ids.front());
    const int to = ids.empty() ? -1 : frameIndex(doc, ids.back());
    o.beginObject();
    o.field("id", tag->id).field("name", tag->name).field("from", from).field("to", to);
    o.field("frameIds", ids).field("direction", tag->direction).field("color", tag->color);
    o.end();
  }
  o.end();
}

// ---- layers -----------------------------------------------------------------------

const char* layerKindName(LayerKind kind) {
  switch (kind) {
    case LayerKind::Group: return "group";
    case LayerKind::Clip: return "clip";
    // Image leaves the switch for the shared return below, which also answers a value outside the
    // enum.
    case LayerKind::Image: break;
  }
  return "image";
}

void placementOut(JsonOut& o, const std::vector<FrameP>& frames, const Placement& placement) {
  // The stored end ids are written as they are, but the positions are sorted: a placement stored
  // from position 5 to position 2 gives `from` 2 and `to` 5. An end whose frame is not in the list
  // counts as -1.
  const int a = frameIndexIn(frames, placement.fromFrameId);
  const int b = frameIndexIn(frames, placement.toFrameId);
  o.beginObject();
  o.field("clipId", placement.clipId).field("fromFrameId", placement.fromFrameId);
  o.field("toFrameId", placement.toFrameId).field("from", std::min(a, b)).field("to", std::max(a, b));
  o.field("phase", placement.phase);
  o.key("repeat");
  // An unset repeat is spelled out as "loop", so a reader never has to know the default.
  if (placement.repeat) o.put(*placement.repeat);
  else o.put("loop");
  o.field("x", placement.x).field("y", placement.y);
  o.field("path", placement.path ? tweenPathJson(*placement.path) : J(nullptr));
  o.field("easing", placement.easing);
  o.end();
}

void layerOut(JsonOut& o, const LayerStack& doc, const Layer& layer) {
  // Null both for a layer that is not clipped and for a clipped one with no base below it. The
  // `clipped` field tells the two apart.
  auto base = clipBaseLayer(doc, layer);
  o.beginObject();
  o.field("id", layer.id).field("name", layer.name).field("visible", layer.visible);
  o.field("effectiveVisible", isEffectivelyVisible(doc, layer)).field("kind", layerKindName(layer.kind));
  o.field("parentId", layer.parentId).field("collapsed", layer.collapsed).field("label", layer.label);
  o.field("locked", layer.locked).field("effectiveLocked", isEffectivelyLocked(doc, layer));
  o.field("alphaLocked", layer.alphaLocked).field("clipped", layer.clipped);
  o.key("clipBaseId");
  if (base) o.put(base->id);
  else o.put(nullptr);
  o.field("opacity", layer.opacity);
  o.field("outline", layer.outline ? outlineJson(*layer.outline) : J(nullptr));
  o.key("placement");
  // A placement left on a layer of another kind is not shown. Positions are counted in the frames
  // of the stack that owns the layer, so a placement inside a part uses the part's frames, not the
  // document's.
  if (layer.kind == LayerKind::Clip && layer.placement) placementOut(o, doc.frames, *layer.placement);
  else o.put(nullptr);
  o.end();
}

void layersOut(JsonOut& o, const LayerStack& doc) {
  o.beginArray();
  for (const auto& layer : doc.layers) layerOut(o, doc, *layer);
  o.end();
}

// Where an id stands in a list. Cels come layer by layer or frame by frame, so the
// position of the one before, or the next, is tried first; the map is made only when
// both miss.
class PositionOf {
 public:
  template <class List>
  explicit PositionOf(const List& items) {
    ids_.reserve(items.size());
    // Only views of the ids are kept, so the list's items must outlive this object and their ids
    // must not change meanwhile.
    for (const auto& item : items) ids_.push_back(item->id);
  }
  // The first position holding `id`, or npos.
  std::size_t find(std::string_view id) {
    // A hit moves `last_`, so a run on one id matches the first guess and a walk down the list
    // matches the second. The firstAt test stops a guess from answering with a later copy of a
    // repeated id.
    for (std::size_t guess : {last_, last_ + 1})
      if (guess < ids_.size() && ids_[guess] == id && firstAt(guess)) return last_ = guess;
    // firstAt may have filled the map already. Both fill it the same way, and emplace keeps the
    // first position of an id, so it does not matter which ran.
    if (map_.empty())
      for (std::size_t i = 0; i < ids_.size(); ++i) map_.emplace(ids_[i], i);
    auto it = map_.find(id);
    // A miss leaves `last_` alone, so the next guess still starts from the last place found.
    if (it == map_.end()) return std::string_view::npos;
    return last_ = it->second;
  }

 private:
  // Whether no earlier position holds the same id (a list with an id twice answers its
  // first).
  bool firstAt(std::size_t i) {
    // Runs once, on the first guess that matches. After that, a list without repeats answers a
    // good guess with no map lookup.
    if (!checkedRepeats_) {
      checkedRepeats_ = true;
      for (std::size_t k = 0; k < ids_.size(); ++k) map_.emplace(ids_[k], k);
      // emplace skips an id it already holds, so a smaller map means a repeat. For ids a, b, a the
      // map has 2 entries against 3 ids, and a guess of position 2 for a is refused because the
      // map says 0.
      repeats_ = map_.size() != ids_.size();
    }
    return !repeats_ || map_.at(ids_[i]) == i;
  }
  std::vector<std::string_view> ids_;
  std::unordered_map<std::string_view, std::size_t> map_;
  std::size_t last_ = 0;
  bool checkedRepeats_ = false;
  bool repeats_ = false;
};

// Per layer, the sets of two or more frames whose cels share one image: each set in
// frame order, the sets in order of their first frame.
void linksOut(JsonOut& o, const LayerStack& doc) {
  // The cels into a layer by frame grid, then one pass per layer in frame order in which
  // a cel joins the set of the first frame that showed its image. The image ids go
  // through a flat table, reused from layer to layer, and a cel showing the image of the
  // frame before skips it.
  constexpr std::size_t kNone = std::string_view::npos;
  PositionOf layerAt(doc.layers);
  PositionOf frameAt(doc.frames);
  const std::size_t frames = doc.frames.size();
  // One row per layer and one column per frame; with 4 frames, layer 2 at frame 1 is cell 9. Null
  // means no cel. The raw pointers borrow from `doc.cels`, which stays untouched during the call.
  std::vector<const Cel*> grid(doc.layers.size() * frames, nullptr);
  for (const auto& [key, cel] : doc.cels) {
    if (!cel) continue;
    const std::size_t layer = layerAt.find(cel->layerId);
    if (layer == kNone) continue;
    const std::size_t frame = frameAt.find(cel->frameId);
    if (frame != kNone) grid[layer * frames + frame] = cel.get();
  }
  // A power of two lets the mask below stand in for a modulo. At least twice the frame count
  // leaves half the slots empty, so probing always reaches an end: 20 frames give 64 slots, 8 give
  // 16.
  std::size_t tableSize = 16;
  while (tableSize < frames * 2) tableSize *= 2;
  std::vector<std::size_t> table(tableSize);  // first frame of a set + 1; 0 is empty
  // Each set is a chain through `next`. `lastOf` and `count` mean something only at a set's first
  // frame. None of the four is cleared between layers, because an entry is written for the current
  // row before it is read.
  std::vector<std::size_t> firstOf(frames), next(frames), lastOf(frames), count(frames);
  const std::hash<std::string_view> hash;
  o.beginArray();
  // The row lookup cannot miss, since layerAt was built from this same list.
  for (const auto& layer : doc.layers) {
    // A layer id listed twice lists its sets twice.
    const Cel* const* row = grid.data() + layerAt.find(layer->id) * frames;
    // Slots point at frames of the current row, so entries left from the layer before would
    // compare against the wrong cels.
    std::fill(table.begin(), table.end(), 0);
    for (std::size_t f = 0; f < frames; ++f) {
      if (!row[f]) continue;
      const std::string& image = row[f]->imageId;
      std::size_t first = kNone;
      // For images A, A, B, A the second frame takes this shortcut and the fourth goes through the
      // table. `firstOf` becomes 0, 0, 2, 0, and one set is written with frames 0, 1 and 3; B
      // stands alone and is left out.
      if (f > 0 && row[f - 1] && row[f - 1]->imageId == image) {
        first = firstOf[f - 1];
      } else {
        // Linear probing. The image ids themselves are compared, so two images with the same hash
        // never end up in one set.
        std::size_t slot = hash(image) & (tableSize - 1);
        while (table[slot] != 0 && row[table[slot] - 1]->imageId != image) slot = (slot + 1) & (tableSize - 1);
        if (table[slot] != 0) first = table[slot] - 1;
        else table[slot] = f + 1;
      }
      firstOf[f] = first == kNone ? f : first;
      next[f] = kNone;
      if (first == kNone) {
        lastOf[f] = f;
        count[f] = 1;
      } else {
        next[lastOf[first]] = f;
        lastOf[first] = f;
        ++count[first];
      }
    }
    for (std::size_t f = 0; f < frames; ++f) {
      // Only a set's first frame passes, so each set is written once, in order of first frames.
      if (!row[f] || firstOf[f] != f || count[f] < 2) continue;
      o.beginObject();
      o.field("layerId", layer->id);
      o.key("frameIds");
      o.beginArray();
      for (std::size_t k = f; k != kNone; k = next[k]) o.put(doc.frames[k]->id);
      o.end();
      o.end();
    }
  }
  o.end();
}

// ---- saved selections ---------------------------------------------------------------

void selectionsOut(JsonOut& o, const Document& doc) {
  const std::size_t cells = pixelCount(doc.width, doc.height);
  o.beginArray();
  for (const auto& sel : doc.selections) {
    std::int64_t count = 0;
    // Bounded by the mask as well as the canvas, so a mask shorter than the canvas is not read
    // past its end. A canvas size that pixelCount rejects counts 0.
    for (std::size_t i = 0; i < cells && i < sel.mask.size(); ++i)
      if (sel.mask[i]) ++count;
    const MaskRect b = maskBounds(viewOf(sel.mask, doc.width, doc.height));
    o.beginObject();
    o.field("id", sel.id).field("name", sel.name).field("pixels", count);
    o.field("bounds", J{{"x", b.x}, {"y", b.y}, {"w", b.w}, {"h", b.h}});
    o.end();
  }
  o.end();
}

void terrainOut(JsonOut& o, const Document& doc, const Terrain& terrain) {
  o.beginObject();
  o.field("id", terrain.id).field("name", terrain.name).field("tile", terrain.tile);
  o.field("baseLayerId", terrain.baseLayerId).field("baseX", terrain.baseX).field("baseY", terrain.baseY);
  o.field("cols", terrain.cols).field("rows", terrain.rows).field("cells", countTerrainCells(terrain.cells));
  // The key appears only when validation returns a message.
  if (auto error = validateTerrainPlacement(doc, terrain)) o.field("error", *error);
  o.end();
}

// ---- parts --------------------------------------------------------------------------

void addUsers(JsonOut& o, const std::vector<LayerP>& layers, const std::string& clipId,
              const std::string* inClipId) {
  // Adds one entry per placing layer, so a part placed on two layers is listed twice. A null
  // `inClipId` means the layer belongs to the document itself, not to a part.
  for (const auto& layer : layers)
    if (layer->kind == LayerKind::Clip && layer->placement && layer->placement->clipId == clipId) {
      o.beginObject();
      o.field("layerId", layer->id);
      o.key("inClipId");
      if (inClipId) o.put(*inClipId);
      else o.put(nullptr);
      o.end();
    }
}

void clipOut(JsonOut& o, const Document& doc, const Clip& clip) {
  o.beginObject();
  o.field("id", clip.id).field("name", clip.name).field("width", clip.width).field("height", clip.height);
  o.key("frames");
  o.beginArray();
  for (const auto& frame : clip.frames) {
    o.beginObject();
    o.field("id", frame->id).field("durationMs", frame->durationMs);
    o.end();
  }
  o.end();
  o.key("layers");
  layersOut(o, clip);
  o.key("links");
  linksOut(o, clip);
  o.key("usedBy");
  o.beginArray();
  addUsers(o, doc.layers, clip.id, nullptr);
  for (const auto& host : doc.clips) addUsers(o, host->layers, clip.id, &host->id);
  o.end();
  o.field("exportMode", clip.exportMode.value_or("explode"));
  o.end();
}

void clipsOut(JsonOut& o, const Document& doc) {
  o.beginArray();
  for (const auto& clip : doc.clips) clipOut(o, doc, *clip);
  o.end();
}

void clipSectionMembers(JsonOut& o, const Document& doc) {
  // Leaves out all the keys, rather than writing an empty list and a depth, when there are no
  // parts.
  if (doc.clips.empty()) return;
  const int depth = clipNestingDepth(doc);
  o.key("clips");
  clipsOut(o, doc);
  o.field("clipDepth", depth);
  if (auto warning = clipDepthWarning(depth)) o.field("clipDepthWarning", *warning);
}

template <class Write>
J asValue(Write write) {
  // The writer must leave exactly one finished value behind, since that is what take() hands back.
  JsonValueOut o;
  write(o);
  return o.take();
}

}  // namespace

DescribeJson describePlacement(const std::vector<FrameP>& frames, const Placement& placement) {
  return asValue([&](JsonOut& o) { placementOut(o, frames, placement); });
}

DescribeJson describeLayers(const LayerStack& doc) {
  return asValue([&](JsonOut& o) { layersOut(o, doc); });
}

DescribeJson celLinkGroups(const LayerStack& doc) {
  return asValue([&](JsonOut& o) { linksOut(o, doc); });
}

DescribeJson describeTerrain(const Document& doc, const Terrain& terrain) {
  return asValue([&](JsonOut& o) { terrainOut(o, doc, terrain); });
}

DescribeJson describeClips(const Document& doc) {
  return asValue([&](JsonOut& o) { clipsOut(o, doc); });
}

std::optional<std::string> clipDepthWarning(int depth) {
  // The limit itself passes: depth 8 gives nothing, depth 9 gives the text. The "over 8" in that
  // text is a literal, so it has to change together with kClipDepthWarnAbove.
  if (depth <= kClipDepthWarnAbove) return std::nullopt;
  return "parts are nested " + std::to_string(depth) +
         " deep (over 8): allowed, but compositing may get slow";
}

DescribeJson describeClipSection(const Document& doc) {
  return asValue([&](JsonOut& o) {
    o.beginObject();
    clipSectionMembers(o, doc);
    o.end();
  });
}

void writeDocumentMembers(JsonOut& o, const Document& doc) {
  const Palette& palette = paletteOf(doc);
  o.field("width", doc.width).field("height", doc.height);
  o.key("palette");
  colorTextsOut(o, palette.colors);
  o.field("paletteNames", paletteNames(palette));
  o.key("layers");
  layersOut(o, doc);
  o.key("frames");
  framesOut(o, doc);
  o.key("deformers");
  deformersOut(o, doc);
  o.key("links");
  linksOut(o, doc);
  o.key("tweens");
  tweensOut(o, doc);
  o.key("tags");
  tagsOut(o, doc);
  o.key("ramps");
  rampsOut(o, doc);
  o.key("variants");
  variantsOut(o, doc);
  o.key("slices");
  o.beginArray();
  for (const auto& slice : doc.slices) sliceOut(o, slice);
  o.end();
  o.key("terrains");
  o.beginArray();
  for (const auto& terrain : doc.terrains) terrainOut(o, doc, terrain);
  o.end();
  o.key("selections");
  selectionsOut(o, doc);
  o.field("meta", metaJson(doc.meta));
  // `tile` and `exports` are left out when unset, and `exports` also when its list is empty, so a
  // reader must test for the keys.
  if (doc.tile) o.field("tile", *doc.tile);
  if (doc.exports && !doc.exports->empty()) {
    o.key("exports");
    o.beginArray();
    for (const auto& recipe : *doc.exports) o.put(exportRecipeJson(recipe));
    o.end();
  }
  clipSectionMembers(o, doc);
}

DocumentDescription describeDocument(const Document& doc) {
  return asValue([&](JsonOut& o) {
    o.beginObject();
    writeDocumentMembers(o, doc);
    o.end();
  });
}

}  // namespace dad
