// The part ops. Every executor checks all of its parameters before it changes
// anything and then applies one command (a composite named after the op when it has
// several steps). The context's document is a part's view when the op was scoped.

#include "editor/core/values/result.h"
#include "editor/ops/part_ops.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/core/model/clip_ops_support.h"
#include "editor/core/model/command.h"
#include "editor/core/values/js_value.h"
#include "editor/core/model/placements.h"
#include "editor/core/animation/tween_path.h"
#include "editor/ops/document_ops.h"
#include "editor/ops/part_context.h"
#include "editor/ops/run_parsed.h"

namespace dad {

namespace {

const OpJson* partField(const OpJson& record, const char* key) { return opField(record, key); }

std::string partPlain(const OpJson* v) { return jsPlainText(v); }
std::string jsonOf(const OpJson* v) { return jsJsonText(v); }

// A missing value and a value that is not a string both give an empty text, so callers report them
// the same way as a blank name.
std::string trimmedPartText(const OpJson* v) {
  return v && v->is_string() ? jsTrim(v->get_ref<const std::string&>()) : std::string();
}

std::string inQuotes(const std::string& name) { return "\"" + name + "\""; }

// Looks up by id, not by the layer's name. A missing id, a non-string id and an unknown id all
// give null, which leaves the callers one failure to report.
LayerP layerNamed(const Document& doc, const OpJson* id) {
  return id && id->is_string() ? findLayer(doc, id->get_ref<const std::string&>()) : nullptr;
}

FrameP frameNamed(const Document& doc, const OpJson* id) {
  return id && id->is_string() ? findFrame(doc, id->get_ref<const std::string&>()) : nullptr;
}

ClipP clipNamed(const Document& doc, const OpJson* id) {
  return id && id->is_string() ? findClip(doc, id->get_ref<const std::string&>()) : nullptr;
}

// The comparison is exact, so names that differ only in case count as different. Null entries in
// the list are skipped.
bool clipNameTaken(const Document& doc, const std::string& name) {
  return std::any_of(doc.clips.begin(), doc.clips.end(),
                     [&](const ClipP& c) { return c && c->name == name; });
}

// One recorded step: the single command itself, or a composite named after the op.
Command oneStep(std::vector<Command> commands, const std::string& name) {
  // An empty list would become an empty composite, so executeResizeClip calls this only when it
  // has at least one move.
  if (commands.size() == 1) return std::move(commands.front());
  return compositeCommand(std::move(commands), name);
}

// A pixel rectangle whose four edges are all inclusive: x0 = 3 and x1 = 7 is 5 wide. The starting
// values are inverted, so the first pixel added sets every edge through min and max.
struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  // Testing x alone is enough, because addPixelsToBox sets x and y together. width() and height()
  // have a meaning only when this is false; on the starting values their subtraction would
  // overflow.
  bool empty() const { return x0 > x1; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

// Grows the box over the non-zero pixels of a width x height buffer.
void addPixelsToBox(Box& box, const Pixels& px, int width, int height) {
  // The smaller count guards both ways: a short buffer is not read past its end, and surplus bytes
  // don't produce rows below the stage.
  std::size_t n = std::min(px.size(), pixelCount(width, height));
  for (std::size_t i = 0; i < n; ++i) {
    if (!px[i]) continue;
    // Pixels are stored row by row, so in a buffer 5 wide index 13 is x = 3, y = 2.
    int x = static_cast<int>(i % static_cast<std::size_t>(width));
    int y = static_cast<int>(i / static_cast<std::size_t>(width));
    box.x0 = std::min(box.x0, x);
    box.y0 = std::min(box.y0, y);
    box.x1 = std::max(box.x1, x);
    box.y1 = std::max(box.y1, y);
  }
}

// Copies the box out of a row-by-row buffer into a new one of exactly the box's size. The box must
// not be empty, since its width and height size the result.
PixelsPtr cutToBox(const Pixels& src, int srcWidth, const Box& box) {
  auto out = std::make_shared<Pixels>(pixelCount(box.width(), box.height()), 0);
  for (int y = 0; y < box.height(); ++y) {
    for (int x = 0; x < box.width(); ++x) {
      // With a source 10 wide and a box starting at (2, 1), the first output pixel is read from
      // index 1 * 10 + 2 = 12.
      std::size_t from = static_cast<std::size_t>(box.y0 + y) * static_cast<std::size_t>(srcWidth) +
                         static_cast<std::size_t>(box.x0 + x);
      // Where the source ends early the output keeps its initial 0. An empty source therefore
      // gives a fully blank image of the right size, which buildPart relies on for cels without
      // pixels.
      if (from < src.size())
        (*out)[static_cast<std::size_t>(y) * static_cast<std::size_t>(box.width()) +
               static_cast<std::size_t>(x)] = src[from];
    }
  }
  return out;
}

bool isPlacementLayer(const Layer& layer) { return layer.kind == LayerKind::Clip; }
bool isImageLayer(const Layer& layer) { return layer.kind == LayerKind::Image; }

// ---- makeClip ---------------------------------------------------------------------------

struct MakeClipPlan {
  std::vector<LayerP> selected;  // in the given order
  // The selected layers share one parent, so their subtrees don't overlap and no layer is listed
  // twice. This is selection order, not stacking order.
  std::vector<LayerP> moving;    // each selected layer followed by its descendants
  // The ids of `moving`, for quick membership tests. checkMovingLayers fills both, so it has to
  // run before measureBox and before anything is built.
  std::unordered_set<std::string> movingIds;
  // The parent shared by all selected layers, unset at the top level. The placement layer that
  // replaces them takes it over.
  std::optional<std::string> parentId;
  int lo = 0, hi = 0;  // the frame range, inclusive
  LayerP topmost;
  // In document pixels, already widened for outlines and clamped to the stage. Its top left corner
  // becomes both the part's origin and the placement's position.
  Box box;
  std::string name;
};

// Fills `selected` and `parentId` from the raw op. Duplicates are looked for first, on the raw
// JSON values, so a repeated id is reported as a duplicate even when no such layer exists.
Result<> checkSelection(const Document& doc, const OpJson& op, MakeClipPlan& plan) {
  const OpJson* ids = partField(op, "layerIds");
  if (!ids || !ids->is_array() || ids->empty()) return fail("makeClip needs at least 1 layerId");
  std::set<OpJson> seen;
  for (const auto& id : *ids)
    if (!seen.insert(id).second) return fail("duplicate layer in selection");
  for (const auto& id : *ids) {
    LayerP layer = layerNamed(doc, &id);
    if (!layer) return fail("unknown layer: " + partPlain(&id));
    plan.selected.push_back(layer);
  }
  // The list is known to be non-empty here. Requiring one common parent also rules out selecting a
  // group together with a layer inside it, which would move that layer twice.
  plan.parentId = plan.selected.front()->parentId;
  for (const auto& layer : plan.selected)
    if (layer->parentId != plan.parentId) return fail("can only make a part of layers at the same level");
  return {};
}

// Turns two frame ids into the inclusive index range. The ids may come in either order: frames at
// 6 and 2 give lo = 2 and hi = 6, and later loops count on lo <= hi.
Result<> checkRange(const Document& doc, const OpJson* from, const OpJson* to,
                    MakeClipPlan& plan) {
  FrameP fromFrame = frameNamed(doc, from);
  FrameP toFrame = frameNamed(doc, to);
  // When both ends are unknown, the first one is the one reported.
  if (!fromFrame || !toFrame) return fail("unknown frame: " + partPlain(fromFrame ? to : from));
  plan.lo = frameIndex(doc, fromFrame->id);
  plan.hi = frameIndex(doc, toFrame->id);
  if (plan.lo > plan.hi) std::swap(plan.lo, plan.hi);
  return {};
}

Result<> checkRange(const Document& doc, const OpJson& op, MakeClipPlan& plan) {
  return checkRange(doc, partField(op, "fromFrameId"), partField(op, "toFrameId"), plan);
}

bool spanInside(const Document& doc, const std::string& from, const std::string& to,
                const MakeClipPlan& plan) {
  // A span whose frames can't be resolved passes, as there is nothing to compare. Otherwise both
  // ends must lie in the range: for 2..5, a span of 3..5 passes and 3..6 does not.
  auto span = frameSpanIndices(doc.frames, from, to);
  return !span || (span->first >= plan.lo && span->second <= plan.hi);
}

// Gathers the whole subtrees, then refuses whatever could not move into the part intact. It
// changes only the plan, so a failure leaves the document as it was.
Result<> checkMovingLayers(const Document& doc, MakeClipPlan& plan) {
  for (const auto& layer : plan.selected) {
    plan.moving.push_back(layer);
    for (const auto& d : descendantLayers(doc, layer->id)) plan.moving.push_back(d);
  }
  // The set must be complete before the next loop, because a clip base may come later in the list
  // than the layer clipped to it.
  for (const auto& l : plan.moving) plan.movingIds.insert(l->id);
  for (const auto& l : plan.moving) {
    if (isEffectivelyLocked(doc, *l)) return fail("layer is locked: " + l->name);
    // A clipped layer depends on its base for its shape, and a part can't refer to a layer outside
    // itself, so the two have to move together.
    if (LayerP base = clipBaseLayer(doc, *l); base && !plan.movingIds.count(base->id))
      return fail(inQuotes(l->name) + " is clipped to " + inQuotes(base->name) + ": include its clip base");
    // A placement moves as a whole and is not split at the range's ends, so its entire span must
    // fit.
    if (l->placement && !spanInside(doc, l->placement->fromFrameId, l->placement->toFrameId, plan))
      return fail("placement " + inQuotes(l->name) +
                  " runs outside the frame range: widen the range or setPlacement first");
  }
  for (const auto& span : doc.tweens) {
    if (!plan.movingIds.count(span->layerId)) continue;
    // A loop has a frame range of its own, which is tested separately from the span that owns it.
    bool inside = spanInside(doc, span->fromFrameId, span->toFrameId, plan) &&
                  (!span->loop || spanInside(doc, span->loop->fromFrameId, span->loop->toFrameId, plan));
    if (!inside)
      return fail("tween span (tweenId=" + span->id + ") runs outside the frame range: bake it first");
  }
  return {};
}

// Finds the smallest rectangle holding everything the moving layers show in the range. Placements
// are measured by their rendered pixels and image layers by their cels; groups have no pixels
// themselves and are passed over.
Result<> measureBox(const Document& doc, MakeClipPlan& plan) {
  for (int f = plan.lo; f <= plan.hi; ++f) {
    const std::string& frameId = doc.frames[static_cast<std::size_t>(f)]->id;
    for (const auto& l : plan.moving) {
      if (l->kind == LayerKind::Group) continue;
      if (isPlacementLayer(*l)) {
        if (PixelsRef px = placementPixelsFor(doc, l->id, frameId))
          addPixelsToBox(plan.box, *px, doc.width, doc.height);
      } else if (CelP cel = getCel(doc, l->id, frameId); cel && cel->pixels) {
        addPixelsToBox(plan.box, *cel->pixels, doc.width, doc.height);
      }
    }
  }
  // Has to come before the edges are adjusted: once clamped to the stage, an empty box would look
  // like a real one.
  if (plan.box.empty())
    return fail("nothing to make a part of: the selection has no pixels in that frame range");
  // An outline reaches beyond the pixels it surrounds, so the widest one among the moving layers
  // sets the margin on all four sides. In a document 11 wide, columns 3..9 with an outline of 2
  // become 1..10, the right edge stopping at the last column.
  int grow = 0;
  for (const auto& l : plan.moving)
    if (l->outline) grow = std::max(grow, l->outline->width);
  plan.box.x0 = std::max(0, plan.box.x0 - grow);
  plan.box.y0 = std::max(0, plan.box.y0 - grow);
  plan.box.x1 = std::min(doc.width - 1, plan.box.x1 + grow);
  plan.box.y1 = std::min(doc.height - 1, plan.box.y1 + grow);
  return {};
}

// Topmost means the highest index in the document's layer list, whatever order the selection was
// given in.
LayerP topmostLayer(const Document& doc, const std::vector<LayerP>& layers) {
  LayerP top;
  int best = -1;
  for (const auto& l : layers) {
    int i = layerIndex(doc.layers, l->id);
    if (i > best) best = i, top = l;
  }
  return top;
}

struct BuiltPart {
  ClipP clip;
  std::vector<CelP> movedCels;  // the document's cels that move into the part
};

// Builds the new part without touching the document. Frames, layers and images all get new ids,
// and the two maps from old id to new id keep the copied references consistent with each other.
BuiltPart buildPart(const Document& doc, const MakeClipPlan& plan) {
  BuiltPart out;
  auto clip = std::make_shared<Clip>();
  clip->id = newId("clip");
  clip->name = plan.name;
  clip->width = plan.box.width();
  clip->height = plan.box.height();

  std::unordered_map<std::string, std::string> frameIds;
  // Both ends are included, so a range of 2..4 gives a part of 3 frames with the same durations.
  for (int f = plan.lo; f <= plan.hi; ++f) {
    const Frame& src = *doc.frames[static_cast<std::size_t>(f)];
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    frame->durationMs = src.durationMs;
    frameIds.emplace(src.id, frame->id);
    clip->frames.push_back(frame);
  }
  // An id outside the range comes back unchanged. Only placement ends go through here, and
  // checkMovingLayers has refused those that resolve to frames outside the range.
  auto mapFrame = [&](const std::string& id) {
    auto it = frameIds.find(id);
    return it == frameIds.end() ? id : it->second;
  };

  // Copies keep the document's stacking order.
  std::vector<LayerP> ordered;
  for (const auto& l : doc.layers)
    if (plan.movingIds.count(l->id)) ordered.push_back(l);
  std::unordered_map<std::string, std::string> layerIds;
  // All ids are handed out before any layer is copied, so a child can find its parent's new id
  // whichever of the two comes first.
  for (const auto& l : ordered) layerIds.emplace(l->id, newId("layer"));
  for (const auto& l : ordered) {
    auto copy = std::make_shared<Layer>(*l);
    copy->id = layerIds.at(l->id);
    // Layers at the selection's level become top-level layers of the part. The parent of any
    // deeper one is itself moving, so the lookup with at() below finds it.
    if (l->parentId == plan.parentId) copy->parentId.reset();
    else if (l->parentId) copy->parentId = layerIds.at(*l->parentId);
    if (copy->placement) {
      copy->placement->fromFrameId = mapFrame(copy->placement->fromFrameId);
      copy->placement->toFrameId = mapFrame(copy->placement->toFrameId);
      // The part will stand at the box's corner, so positions inside it are counted from there. A
      // placement at x = 30 with the box at 20 becomes 10, and 20 + 10 puts it back at 30 on the
      // stage.
      copy->placement->x -= plan.box.x0;
      copy->placement->y -= plan.box.y0;
    }
    clip->layers.push_back(copy);
  }

  struct Image {
    std::string id;
    PixelsPtr pixels;
  };
  // Keyed by the old image id, so cels that shared an image in the document share one in the part
  // as well, and that image is cut only once.
  std::unordered_map<std::string, Image> images;
  for (const auto& l : ordered) {
    if (!isImageLayer(*l)) continue;
    for (int f = plan.lo; f <= plan.hi; ++f) {
      const std::string& frameId = doc.frames[static_cast<std::size_t>(f)]->id;
      CelP cel = getCel(doc, l->id, frameId);
      if (!cel) continue;
      out.movedCels.push_back(cel);
      Image& image = images[cel->imageId];
      // Null pixels mark an entry the line above has just created. cutToBox returns a buffer even
      // for a cel without pixels, so the test holds once per image.
      if (!image.pixels) {
        image.id = newId("image");
        static const Pixels kNoPixels;  // a temporary in the other branch would copy the cel's image
        image.pixels = cutToBox(cel->pixels ? *cel->pixels : kNoPixels, doc.width, plan.box);
      }
      const std::string& layerId = layerIds.at(l->id);
      const std::string& partFrameId = frameIds.at(frameId);
      // The cel's own ids must match the key it is stored under, so both are made from the same
      // two new ids.
      clip->cels.set(celKey(layerId, partFrameId),
                     std::make_shared<Cel>(Cel{layerId, partFrameId, image.id, image.pixels}));
    }
  }
  out.clip = clip;
  return out;
}

// The moving layers that keep cels outside the range, with the groups above them.
std::unordered_set<std::string> stayingLayerIds(const Document& doc, const MakeClipPlan& plan) {
  std::unordered_set<std::string> stay;
  for (const auto& l : plan.moving) {
    if (!isImageLayer(*l)) continue;
    for (int f = 0; f < static_cast<int>(doc.frames.size()); ++f) {
      if (f >= plan.lo && f <= plan.hi) continue;
      if (getCel(doc, l->id, doc.frames[static_cast<std::size_t>(f)]->id)) {
        stay.insert(l->id);
        break;
      }
    }
  }
  // Runs after the image layers are settled, because a group stays only if something below it
  // does. Without it a remaining layer would name a parent that is gone.
  for (const auto& l : plan.moving) {
    if (l->kind != LayerKind::Group) continue;
    for (const auto& d : descendantLayers(doc, l->id))
      if (stay.count(d->id)) {
        stay.insert(l->id);
        break;
      }
  }
  return stay;
}

// Makes the layer that stands in for the moved ones: same parent, same frame range, and placed at
// the box's corner so the pixels appear where they were.
LayerP placementLayerFor(const Document& doc, const MakeClipPlan& plan, const Clip& clip) {
  auto layer = std::make_shared<Layer>();
  layer->id = newId("layer");
  layer->name = clip.name;
  layer->kind = LayerKind::Clip;
  layer->parentId = plan.parentId;
  layer->label = plan.topmost->label;
  Placement p;
  p.clipId = clip.id;
  p.fromFrameId = doc.frames[static_cast<std::size_t>(plan.lo)]->id;
  p.toFrameId = doc.frames[static_cast<std::size_t>(plan.hi)]->id;
  p.x = plan.box.x0;
  p.y = plan.box.y0;
  layer->placement = p;
  return layer;
}

// Gives the new layer list: moved layers drop out unless they have cels left outside the range,
// and the placement goes in where the topmost selected layer was.
std::vector<LayerP> layersAfterMakeClip(const Document& doc, const MakeClipPlan& plan,
                                        const LayerP& placement) {
  auto stay = stayingLayerIds(doc, plan);
  std::unordered_set<std::string> topSubtree{plan.topmost->id};
  for (const auto& d : descendantLayers(doc, plan.topmost->id)) topSubtree.insert(d->id);
  // The placement goes after the last layer of the topmost selection's subtree, so it doesn't
  // split a group from its contents. If that subtree fills indices 1 and 2, it is inserted after
  // index 2.
  int last = -1;
  for (int i = 0; i < static_cast<int>(doc.layers.size()); ++i)
    if (topSubtree.count(doc.layers[static_cast<std::size_t>(i)]->id)) last = i;

  std::vector<LayerP> out;
  for (int i = 0; i < static_cast<int>(doc.layers.size()); ++i) {
    const LayerP& l = doc.layers[static_cast<std::size_t>(i)];
    if (!plan.movingIds.count(l->id) || stay.count(l->id)) out.push_back(l);
    // Tested for dropped layers too; otherwise the placement would be lost whenever the layer at
    // `last` moves out completely.
    if (i == last) out.push_back(placement);
  }
  return out;
}

}  // namespace

// ---- shared checks ------------------------------------------------------------------------

CheckedClipName normalizeClipName(const Document& doc, const OpJson* name,
                                  const std::string& fallback) {
  // Only a missing name falls back to a generated unique one. A name that was given but is blank,
  // not a string or already taken is an error, never quietly altered.
  if (!name) return {uniqueClipName(doc, fallback), std::nullopt};
  std::string trimmed = trimmedPartText(name);
  if (trimmed.empty()) return {{}, std::string("part name must not be empty")};
  if (clipNameTaken(doc, trimmed)) return {{}, "duplicate part name: " + trimmed};
  return {trimmed, std::nullopt};
}

// Callers must look at `error` first. When it is unset, the layer, its placement and the part are
// all present; on an error the layer may be filled in while the part is null.
PlacementTarget resolvePlacementLayer(const Document& doc, const OpJson* layerId) {
  PlacementTarget out;
  out.layer = layerNamed(doc, layerId);
  if (!out.layer) {
    out.error = "unknown layer: " + partPlain(layerId);
    return out;
  }
  if (!isPlacementLayer(*out.layer) || !out.layer->placement) {
    out.error = "not a placement layer: " + out.layer->name;
    return out;
  }
  out.clip = findClip(doc, out.layer->placement->clipId);
  if (!out.clip) out.error = "placement points at a missing part: " + out.layer->placement->clipId;
  return out;
}

// ---- the executors -----------------------------------------------------------------------

std::variant<MakeClipParams, OpResult> parseMakeClip(const Document& doc, const OpJson& op) {
  // The plan serves only to check and is then dropped. It holds layers and indices of this
  // document state, so the parameters carry ids and executeMakeClip plans again.
  MakeClipPlan plan;
  if (auto e = checkSelection(doc, op, plan); !e) return opError(e.error());
  if (auto e = checkRange(doc, op, plan); !e) return opError(e.error());
  if (auto e = checkMovingLayers(doc, plan); !e) return opError(e.error());
  if (auto e = measureBox(doc, plan); !e) return opError(e.error());
  // Comes before the name, because the topmost layer's name is the default for the part.
  plan.topmost = topmostLayer(doc, plan.selected);
  auto name = normalizeClipName(doc, partField(op, "name"), plan.topmost->name);
  if (name.error) return opError(*name.error);
  MakeClipParams params;
  for (const auto& l : plan.selected) params.layerIds.push_back(l->id);
  // Taken from lo and hi rather than from the op, so the stored ids are in document order even if
  // the op gave them reversed.
  params.fromFrameId = doc.frames[static_cast<std::size_t>(plan.lo)]->id;
  params.toFrameId = doc.frames[static_cast<std::size_t>(plan.hi)]->id;
  params.name = name.name;
  return params;
}

namespace {

// The plan of checked parameters, made again on the document they run on.
Result<MakeClipPlan> planFor(const Document& doc, const MakeClipParams& params) {
  MakeClipPlan plan;
  for (const auto& id : params.layerIds) {
    LayerP layer = findLayer(doc, id);
    if (!layer) return fail("unknown layer: " + id);
    plan.selected.push_back(layer);
  }
  // Guards the call to front() below, since parameters may reach the executor without
  // parseMakeClip.
  if (plan.selected.empty()) return fail("makeClip needs at least 1 layerId");
  plan.parentId = plan.selected.front()->parentId;
  // The ids are wrapped as JSON so that the range check used for raw ops serves here too.
  const OpJson from = params.fromFrameId;
  const OpJson to = params.toFrameId;
  TRY(checkRange(doc, &from, &to, plan));
  TRY(checkMovingLayers(doc, plan));
  TRY(measureBox(doc, plan));
  plan.topmost = topmostLayer(doc, plan.selected);
  plan.name = params.name;
  return plan;
}

}  // namespace

OpResult executeMakeClip(OpContext& context, const MakeClipParams& params) {
  const Document& doc = context.doc();
  auto planned = planFor(doc, params);
  if (!planned) return opError(planned.error());
  const MakeClipPlan& plan = *planned;

  // The part, the placement and the final layer list are all built from the unchanged document
  // before the single apply below.
  BuiltPart part = buildPart(doc, plan);
  LayerP placement = placementLayerFor(doc, plan, *part.clip);
  std::vector<LayerP> after = layersAfterMakeClip(doc, plan, placement);

  std::vector<Command> steps;
  int removed = 0;
  for (int i = 0; i < static_cast<int>(doc.tweens.size()); ++i) {
    const TweenSpanP& span = doc.tweens[static_cast<std::size_t>(i)];
    if (!plan.movingIds.count(span->layerId)) continue;
    // Undone newest first, so each span goes back where it stood when it was removed.
    steps.push_back(removeTweenSpanCommand(span, i - removed));
    ++removed;
  }
  // The part is added before the layer list that refers to it, so the placement does not point at
  // a part the document lacks.
  steps.push_back(addClipCommand(part.clip));
  steps.push_back(setLayersCommand(doc.layers, after, "makeClip"));
  // Covers only cels inside the range, so a layer that stays keeps those it has on other frames.
  steps.push_back(removeCelsCommand(part.movedCels));
  steps.push_back(syncFrameLayerOrdersCommand());
  const std::string layerId = placement->id;
  const std::string clipId = part.clip->id;
  context.apply(compositeCommand(std::move(steps), "makeClip"));
  return opSuccess(0).with("layerId", layerId).with("clipId", clipId);
}

OpResult runMakeClip(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseMakeClip, executeMakeClip);
}

namespace {

// ---- setPlacement checks, each on the working copy -------------------------------------

Result<> readFrameEnd(const Document& doc, const OpJson& op, const char* key,
                      std::string& out) {
  const OpJson* v = partField(op, key);
  if (!v) return {};
  FrameP frame = frameNamed(doc, v);
  if (!frame) return fail("unknown frame: " + partPlain(v));
  out = frame->id;
  return {};
}

// The valid phases are the part's frame indices: a part of 4 frames accepts 0..3. A part without
// frames accepts none.
Result<> readPhase(const OpJson& op, int frameCount, Placement& p) {
  const OpJson* v = partField(op, "phase");
  if (!v) return {};
  auto phase = toIntChecked(*v);
  if (!phase || *phase < 0 || *phase >= frameCount)
    return fail("phase out of range (integer 0.." + std::to_string(frameCount - 1) + " \u2014 the part has " +
                std::to_string(frameCount) + " frames): " + jsonOf(v));
  p.phase = *phase;
  return {};
}

Result<> readRepeat(const OpJson& op, Placement& p) {
  const OpJson* v = partField(op, "repeat");
  if (!v) return {};
  if (v->is_string() && v->get_ref<const std::string&>() == "loop") {
    // An unset count is how a placement stores "loop", so clearing the field is the change itself.
    p.repeat.reset();
    return {};
  }
  // A count too large for the record is refused like any other bad count.
  auto count = toIntChecked(*v);
  if (!count || *count < 1) return fail("repeat must be 'loop' or an integer >= 1: " + jsonOf(v));
  p.repeat = *count;
  return {};
}

Result<> readOffset(const OpJson& op, const char* key, int& out) {
  const OpJson* v = partField(op, key);
  if (!v) return {};
  auto value = toIntChecked(*v);
  if (!value) return fail(std::string(key) + " must be an integer: " + jsonOf(v));
  out = *value;
  return {};
}

Result<> readPath(const OpJson& op, Placement& p) {
  const OpJson* v = partField(op, "path");
  if (!v) return {};
  // An explicit null removes the path, while a missing key keeps it; the two must not be treated
  // alike.
  if (v->is_null()) {
    p.path.reset();
    return {};
  }
  auto path = normalizeTweenPath(*v);
  if (!path) return fail(path.error());
  p.path = std::move(*path);
  return {};
}

Result<> readEasing(const OpJson& op, Placement& p) {
  const OpJson* v = partField(op, "easing");
  if (!v) return {};
  static constexpr std::string_view kEasings[] = {"linear", "easeIn", "easeOut", "easeInOut"};
  if (v->is_string()) {
    const auto& text = v->get_ref<const std::string&>();
    for (auto e : kEasings)
      if (text == e) {
        p.easing = text;
        return {};
      }
  }
  return fail("unknown easing: " + partPlain(v));
}

}  // namespace

std::variant<SetPlacementParams, OpResult> parseSetPlacement(const Document& doc,
                                                             const OpJson& op) {
  PlacementTarget target = resolvePlacementLayer(doc, partField(op, "layerId"));
  if (target.error) return opError(*target.error);
  // All readers write to this copy. Fields the op leaves out keep their present values, and an
  // error halfway through leaves the layer untouched.
  Placement p = *target.layer->placement;
  const int frameCount = static_cast<int>(target.clip->frames.size());
  if (auto e = readFrameEnd(doc, op, "fromFrameId", p.fromFrameId); !e) return opError(e.error());
  if (auto e = readFrameEnd(doc, op, "toFrameId", p.toFrameId); !e) return opError(e.error());
  if (auto e = readPhase(op, frameCount, p); !e) return opError(e.error());
  if (auto e = readRepeat(op, p); !e) return opError(e.error());
  if (auto e = readOffset(op, "x", p.x); !e) return opError(e.error());
  if (auto e = readOffset(op, "y", p.y); !e) return opError(e.error());
  if (auto e = readPath(op, p); !e) return opError(e.error());
  if (auto e = readEasing(op, p); !e) return opError(e.error());
  return SetPlacementParams{target.layer->id, std::move(p)};
}

OpResult executeSetPlacement(OpContext& context, const SetPlacementParams& params) {
  const Document& doc = context.doc();
  LayerP layer = findLayer(doc, params.layerId);
  if (!layer || !layer->placement) return opError("unknown layer: " + params.layerId);
  // Setting what is already there succeeds without applying a command.
  if (params.placement == *layer->placement) return opSuccess(0).with("layerId", params.layerId);
  std::vector<LayerP> after = doc.layers;
  // The document's list, which is also passed on as the state before, shares this layer. Editing
  // it in place would change that state too, so a copy replaces it.
  auto changed = std::make_shared<Layer>(*layer);
  changed->placement = params.placement;
  std::replace(after.begin(), after.end(), layer, changed);
  context.apply(setLayersCommand(doc.layers, after, "setPlacement"));
  return opSuccess(0).with("layerId", params.layerId);
}

OpResult runSetPlacement(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseSetPlacement, executeSetPlacement);
}

// The id is passed by reference, and `target` holds on to the layer that owns it, so it can still
// be read after the bake has replaced that layer.
OpResult runBakePlacement(OpContext& context, const OpJson& op) {
  const Document& doc = context.doc();
  PlacementTarget target = resolvePlacementLayer(doc, partField(op, "layerId"));
  if (target.error) return opError(*target.error);
  return executeBakePlacement(context, target.layer->id);
}

OpResult executeBakePlacement(OpContext& context, const std::string& layerId) {
  const Document& doc = context.doc();
  const OpJson idText = layerId;
  PlacementTarget target = resolvePlacementLayer(doc, &idText);
  if (target.error) return opError(*target.error);
  const Layer& layer = *target.layer;
  if (isEffectivelyLocked(doc, layer)) return opError("layer is locked: " + layer.name);

  std::vector<CelP> cels;
  // Maps a hash to the latest cel with such pixels, so repeated frames share one image. For frames
  // showing A, B, A, three cels are written but only two images.
  std::unordered_map<std::uint32_t, CelP> byHash;
  // If the placement's frames can't be resolved no cels are made, yet the layer still becomes an
  // image layer.
  if (auto band = frameSpanIndices(doc.frames, layer.placement->fromFrameId, layer.placement->toFrameId)) {
    for (int f = band->first; f <= band->second; ++f) {
      const std::string& frameId = doc.frames[static_cast<std::size_t>(f)]->id;
      PixelsRef shown = placementPixelsFor(doc, layer.id, frameId);
      // A frame on which nothing shows gets no cel at all rather than a blank one.
      if (!shown || std::all_of(shown->begin(), shown->end(), [](std::uint8_t v) { return v == 0; }))
        continue;
      std::uint32_t hash = fnv1aBytes(*shown);
      auto it = byHash.find(hash);
      // The hash only suggests a match and the bytes decide it. Different pixels with an equal
      // hash take over the entry, which at worst costs a second copy of an image, not a wrong
      // picture.
      if (it != byHash.end() && sameBytes(*it->second->pixels, *shown)) {
        cels.push_back(std::make_shared<Cel>(Cel{layer.id, frameId, it->second->imageId, it->second->pixels}));
        continue;
      }
      CelP cel = newCel(layer.id, frameId, std::make_shared<Pixels>(*shown));
      byHash[hash] = cel;
      cels.push_back(cel);
    }
  }

  // Keeps the id and every other property of the layer, so the new cels and anything else that
  // names the layer still find it.
  auto plainLayer = std::make_shared<Layer>(layer);
  plainLayer->kind = LayerKind::Image;
  plainLayer->placement.reset();
  std::vector<LayerP> after = doc.layers;
  std::replace(after.begin(), after.end(), target.layer, plainLayer);

  // Counted here because the list is moved into the command below.
  const auto written = static_cast<std::int64_t>(cels.size());
  std::vector<Command> steps;
  steps.push_back(setLayersCommand(doc.layers, after, "bakePlacement"));
  steps.push_back(replaceCelsCommand({}, std::move(cels), "bakePlacement"));
  context.apply(compositeCommand(std::move(steps), "bakePlacement"));
  return opSuccess(written).with("layerId", layerId);
}

// The default name is built on the part's own, so "Arm" suggests "Arm copy", which
// normalizeClipName then makes unique.
std::variant<DetachClipParams, OpResult> parseDetachClip(const Document& doc, const OpJson& op) {
  PlacementTarget target = resolvePlacementLayer(doc, partField(op, "layerId"));
  if (target.error) return opError(*target.error);
  auto name = normalizeClipName(doc, partField(op, "name"), target.clip->name + " copy");
  if (name.error) return opError(*name.error);
  return DetachClipParams{target.layer->id, name.name};
}

OpResult runDetachClip(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseDetachClip, executeDetachClip);
}

// Gives one placement its own copy of the part. Only this layer is linked to the copy; other
// placements keep the shared original, so later edits of either don't reach the other.
OpResult executeDetachClip(OpContext& context, const DetachClipParams& params) {
  const Document& doc = context.doc();
  const OpJson idText = params.layerId;
  PlacementTarget target = resolvePlacementLayer(doc, &idText);
  if (target.error) return opError(*target.error);
  ClipP copy = cloneClipContents(*target.clip, params.name);
  auto relinked = std::make_shared<Layer>(*target.layer);
  relinked->placement->clipId = copy->id;
  std::vector<LayerP> after = doc.layers;
  std::replace(after.begin(), after.end(), target.layer, relinked);

  const std::string layerId = target.layer->id;
  const std::string clipId = copy->id;
  std::vector<Command> steps;
  steps.push_back(addClipCommand(copy));
  steps.push_back(setLayersCommand(doc.layers, after, "detachClip"));
  context.apply(compositeCommand(std::move(steps), "detachClip"));
  return opSuccess(0).with("layerId", layerId).with("clipId", clipId);
}

namespace {

// Offsets are added as long long and cut to the int range here, so an extreme sum stops at the
// limit instead of wrapping round.
int saturatedPartValue(long long v) {
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The list with the placements the filter picks moved by (dx, dy); nothing when no
// placement moved.
template <class Pick>
std::optional<std::vector<LayerP>> movedPlacements(const std::vector<LayerP>& layers, Pick pick,
                                                   long long dx, long long dy) {
  std::vector<LayerP> out = layers;
  bool moved = false;
  for (auto& l : out) {
    if (!l->placement || !pick(*l->placement)) continue;
    auto copy = std::make_shared<Layer>(*l);
    copy->placement->x = saturatedPartValue(copy->placement->x + dx);
    copy->placement->y = saturatedPartValue(copy->placement->y + dy);
    // Compares the layers instead of trusting a non-zero offset: a coordinate already at the int
    // limit may not move, and if nothing changed no command is wanted.
    moved = moved || *copy != *l;
    l = copy;
  }
  if (!moved) return std::nullopt;
  return out;
}

// Keeps the stage still after the part's pixels moved by (dx, dy): what the part holds
// moves with them, every placement of the part moves against them.
std::vector<Command> stageStillCommands(const Document& doc, const std::string& clipId, long long dx,
                                        long long dy) {
  std::vector<Command> out;
  auto placesIt = [&](const Placement& p) { return p.clipId == clipId; };
  // With dx = 4, a pixel at column 0 of the part is now at 4. A placement at x = 10 goes to 6, and
  // 6 + 4 still shows it at 10.
  if (auto after = movedPlacements(doc.layers, placesIt, -dx, -dy))
    out.push_back(setLayersCommand(doc.layers, *after, "resizeClip"));
  for (const auto& clip : doc.clips) {
    if (!clip) continue;
    // Placements inside the resized part move along with its pixels. Other parts may place it too,
    // so theirs are corrected like the document's, each through a command on the stack of the part
    // that holds it.
    auto after = clip->id == clipId
                     ? movedPlacements(clip->layers, [](const Placement&) { return true; }, dx, dy)
                     : movedPlacements(clip->layers, placesIt, -dx, -dy);
    if (after) out.push_back(clipScopedCommand(clip->id, setLayersCommand(clip->layers, *after, "resizeClip")));
  }
  return out;
}

}  // namespace

std::variant<ResizeClipParams, OpResult> parseResizeClip(const Document& doc, const OpJson& op) {
  const OpJson* id = partField(op, "clipId");
  ClipP clip = clipNamed(doc, id);
  if (!clip) return opError("unknown clip: " + partPlain(id));
  // Only these four keys are handed on, and only when present, so parseResizeCanvas applies its
  // own rules for missing ones and doesn't see the rest of the op.
  OpJson resize = OpJson::object();
  for (const char* key : {"width", "height", "offsetX", "offsetY"})
    if (const OpJson* v = partField(op, key)) resize[key] = *v;
  auto canvas = parseResizeCanvas(resize);
  if (!canvas) return opError(canvas.error());
  return ResizeClipParams{clip->id, *canvas};
}

OpResult runResizeClip(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseResizeClip, executeResizeClip);
}

// Resizes in two stages: the canvas through the part's context, then the placements through the
// outer one.
OpResult executeResizeClip(OpContext& context, const ResizeClipParams& params) {
  const std::string& clipId = params.clipId;
  auto part = clipOpContext(context, clipId);
  if (!part) return opError(part.error());
  OpResult result = executeResizeCanvas(**part, params.canvas);
  if (!result.ok) return result;

  const long long dx = params.canvas.offsetX;
  const long long dy = params.canvas.offsetY;
  // Without an offset the pixels keep their coordinates, so placements already stand right.
  if (dx == 0 && dy == 0) return result;
  // Reads the document again after the resize, so the layer lists recorded as the state before are
  // the current ones.
  std::vector<Command> moves = stageStillCommands(context.doc(), clipId, dx, dy);
  if (!moves.empty()) context.apply(oneStep(std::move(moves), "resizeClip"));
  return result;
}

std::variant<RenameClipParams, OpResult> parseRenameClip(const Document& doc, const OpJson& op) {
  const OpJson* id = partField(op, "clipId");
  ClipP clip = clipNamed(doc, id);
  if (!clip) return opError("unknown clip: " + partPlain(id));
  std::string name = trimmedPartText(partField(op, "name"));
  if (name.empty()) return opError("part name must not be empty");
  // A part may keep its own name, which would otherwise count as taken. executeRenameClip then
  // succeeds without applying anything.
  if (name != clip->name && clipNameTaken(doc, name)) return opError("duplicate part name: " + name);
  return RenameClipParams{clip->id, std::move(name)};
}

OpResult executeRenameClip(OpContext& context, const RenameClipParams& params) {
  ClipP clip = findClip(context.doc(), params.clipId);
  if (!clip) return opError("unknown clip: " + params.clipId);
  if (params.name != clip->name) context.apply(renameClipCommand(params.clipId, params.name));
  return opSuccess(0).with("clipId", params.clipId);
}

OpResult runRenameClip(OpContext& context, const OpJson& op) {
  return runParsed(context, op, parseRenameClip, executeRenameClip);
}

}  // namespace dad
