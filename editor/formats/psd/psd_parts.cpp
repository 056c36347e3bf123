// Parts turned into plain layers for export: a baked part becomes one image layer, an
// exploded part a group of its own layers, nested parts expanded by the same rules.

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "editor/core/model/clip_view.h"
#include "editor/core/model/parts_graph.h"
#include "editor/core/animation/placement_timing.h"
#include "editor/core/model/placements.h"
#include "editor/formats/psd/psd_writer.h"

namespace dad {
namespace {

bool isPlacement(const Layer& layer) { return layer.kind == LayerKind::Clip && layer.placement.has_value(); }

// One move of a part-size buffer into the canvas of the scope around it.
struct Step {
  int dx = 0;
  int dy = 0;
  int width = 0;
  int height = 0;
  std::optional<std::string> tile;
};

// The steps outward from a scope, innermost first, shared with the scopes around it so
// that deep nesting does not copy them level by level.
struct Steps {
  Step step;
  std::shared_ptr<const Steps> outer;
};
using StepsP = std::shared_ptr<const Steps>;

// Where a scope stands at one document frame: its own frame and the steps outward.
struct Where {
  std::string frameId;
  StepsP steps;  // null at the top level
};

// The layers of the document or of one part, and where they stand at each document
// frame. Scopes wait on a stack of their own: parts can nest without limit.
struct Scope {
  const Clip* clip = nullptr;  // null for the document itself
  int width = 0;
  int height = 0;
  const std::vector<LayerP>* layers = nullptr;
  const CelMap* cels = nullptr;
  std::vector<std::optional<Where>> at;  // per document frame
  std::string prefix;                    // "" or "{placement id}/..."
  std::optional<std::string> rootParent;  // parent of layers that have none
  std::size_t next = 0;                  // the next layer to expand
};

struct PsdStoredImage {
  std::string imageId;
  PixelsPtr pixels;
};

struct Expansion {
  const Document& doc;
  const PsdPartModes& modeOf;
  std::vector<LayerP> layers;
  CelMap cels;
  int imageCount = 0;
  std::unordered_map<std::string, std::unordered_map<std::uint32_t, std::vector<PsdStoredImage>>> images;
  std::unordered_map<std::string, int> expanding;  // parts on the current chain of scopes
};

std::uint32_t fnv1a(const Pixels& bytes) {
  std::uint32_t h = 2166136261u;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 16777619u;
  }
  return h;
}

bool allZero(const Pixels& p) {
  for (std::uint8_t v : p) {
    if (v != 0) return false;
  }
  return true;
}

Pixels toDocument(const Pixels& inner, int width, int height, const StepsP& steps) {
  Pixels buf = inner;
  for (const Steps* s = steps.get(); s; s = s->outer.get()) {
    Pixels canvas(pixelCount(s->step.width, s->step.height), 0);
    const ImageView part = viewOf(buf, width, height);
    if (buf.size() >= part.size())
      blitWithOffset(viewOf(canvas, s->step.width, s->step.height), part, s->step.dx, s->step.dy,
                     s->step.tile);
    buf = std::move(canvas);
    width = s->step.width;
    height = s->step.height;
  }
  return buf;
}

// Stores the frame's pixels, sharing one image among equal contents of the layer.
void addCel(Expansion& ex, const std::string& layerId, const std::string& frameId, Pixels pixels) {
  if (allZero(pixels)) return;
  auto& bucket = ex.images[layerId][fnv1a(pixels)];
  for (const PsdStoredImage& stored : bucket) {
    if (*stored.pixels == pixels) {
      ex.cels.set(celKey(layerId, frameId),
                  std::make_shared<Cel>(Cel{layerId, frameId, stored.imageId, stored.pixels}));
      return;
    }
  }
  PsdStoredImage made{"export-part-image-" + std::to_string(++ex.imageCount),
                   std::make_shared<Pixels>(std::move(pixels))};
  bucket.push_back(made);
  ex.cels.set(celKey(layerId, frameId), std::make_shared<Cel>(Cel{layerId, frameId, made.imageId, made.pixels}));
}

LayerP mappedLayer(const Layer& layer, const Scope& scope, LayerKind kind) {
  auto out = std::make_shared<Layer>(layer);
  out->id = scope.prefix + layer.id;
  out->parentId = layer.parentId ? std::optional<std::string>(scope.prefix + *layer.parentId) : scope.rootParent;
  out->kind = kind;
  out->placement.reset();
  return out;
}

const std::vector<FrameP>& framesOf(const Expansion& ex, const Scope& scope) {
  return scope.clip ? scope.clip->frames : ex.doc.frames;
}

void bakePlacement(Expansion& ex, const Scope& scope, const Layer& layer) {
  LayerP baked = mappedLayer(layer, scope, LayerKind::Image);
  ex.layers.push_back(baked);
  // The scope as a document of its own, made only for as long as the bake needs it.
  const std::optional<Document> part = scope.clip ? clipView(ex.doc, scope.clip->id) : std::nullopt;
  const Document& view = part ? *part : ex.doc;
  for (std::size_t i = 0; i < ex.doc.frames.size(); ++i) {
    if (!scope.at[i]) continue;
    const PixelsRef pixels = placementPixelsFor(view, layer.id, scope.at[i]->frameId);
    if (!pixels) continue;
    addCel(ex, baked->id, ex.doc.frames[i]->id, toDocument(*pixels, scope.width, scope.height, scope.at[i]->steps));
  }
}

// The scope of an exploded part, or nothing when the placement ends where it stands.
std::optional<Scope> expandPlacement(Expansion& ex, const Scope& scope, const Layer& layer) {
  const Placement& p = *layer.placement;
  const ClipP clip = findClip(ex.doc, p.clipId);
  if (!clip || ex.expanding[p.clipId] > 0) {
    ex.layers.push_back(mappedLayer(layer, scope, LayerKind::Image));
    return std::nullopt;
  }
  if (ex.modeOf(p.clipId) == "bake") {
    bakePlacement(ex, scope, layer);
    return std::nullopt;
  }
  LayerP group = mappedLayer(layer, scope, LayerKind::Group);
  group->outline.reset();
  ex.layers.push_back(group);
  Scope inner{clip.get(), clip->width, clip->height, &clip->layers, &clip->cels, {}, group->id + "/", group->id, 0};
  const std::vector<FrameP>& frames = framesOf(ex, scope);
  const std::optional<std::string> tile = scope.prefix.empty() ? ex.doc.tile : std::nullopt;
  for (std::size_t i = 0; i < ex.doc.frames.size(); ++i) {
    std::optional<Where> where;
    if (scope.at[i]) {
      const auto shown = placementFrame(p, frames, scope.at[i]->frameId, static_cast<int>(clip->frames.size()));
      if (shown) {
        const PixelOffset off = placementOffset(p, shown->i, shown->k);
        const Step step{p.x + off.dx, p.y + off.dy, scope.width, scope.height, tile};
        where = Where{clip->frames[static_cast<std::size_t>(shown->frame)]->id,
                      std::make_shared<const Steps>(Steps{step, scope.at[i]->steps})};
      }
    }
    inner.at.push_back(std::move(where));
  }
  return inner;
}

void expandPartLayer(Expansion& ex, const Scope& scope, const Layer& layer) {
  if (layer.kind == LayerKind::Group) {
    ex.layers.push_back(mappedLayer(layer, scope, LayerKind::Group));
    return;
  }
  LayerP image = mappedLayer(layer, scope, LayerKind::Image);
  ex.layers.push_back(image);
  for (std::size_t i = 0; i < ex.doc.frames.size(); ++i) {
    if (!scope.at[i]) continue;
    const CelP* cel = scope.cels->find(celKey(layer.id, scope.at[i]->frameId));
    if (!cel || !*cel || !(*cel)->pixels) continue;
    addCel(ex, image->id, ex.doc.frames[i]->id, toDocument(*(*cel)->pixels, scope.width, scope.height, scope.at[i]->steps));
  }
}

// Every scope's layers in order, an exploded part's layers right after its group.
void expandAll(Expansion& ex, Scope top) {
  std::vector<Scope> open;
  open.push_back(std::move(top));
  while (!open.empty()) {
    Scope& scope = open.back();
    if (scope.next == scope.layers->size()) {
      if (scope.clip) --ex.expanding[scope.clip->id];
      open.pop_back();
      continue;
    }
    const LayerP& layer = (*scope.layers)[scope.next++];
    if (isPlacement(*layer)) {
      if (std::optional<Scope> inner = expandPlacement(ex, scope, *layer)) {
        ++ex.expanding[inner->clip->id];
        open.push_back(std::move(*inner));
      }
    } else if (scope.prefix.empty()) {
      ex.layers.push_back(layer);
    } else {
      expandPartLayer(ex, scope, *layer);
    }
  }
}

}  // namespace

PsdPartModes partExportModes(const Document& doc,
                             const std::optional<std::vector<std::pair<std::string, std::string>>>& partsMap) {
  std::unordered_map<std::string, std::string> modes;
  for (const ClipP& clip : doc.clips) {
    std::optional<std::string> mode;
    if (partsMap) {
      for (const auto& [name, value] : *partsMap) {
        if (name == clip->name) mode = value;
      }
    }
    if (!mode) mode = clip->exportMode;
    modes[clip->id] = mode == "bake" ? "bake" : "explode";
  }
  return [modes = std::move(modes)](const std::string& id) {
    auto it = modes.find(id);
    return it == modes.end() ? std::string("explode") : it->second;
  };
}

Document expandPartsForExport(const Document& doc, const PsdPartModes& modeOf) {
  const bool any = std::any_of(doc.layers.begin(), doc.layers.end(), [](const LayerP& l) { return isPlacement(*l); });
  if (!any) return doc;
  const PsdPartModes modes = modeOf ? modeOf : PsdPartModes([](const std::string&) { return std::string("explode"); });
  Expansion ex{doc, modes, {}, doc.cels, 0, {}, {}};
  Scope top{nullptr, doc.width, doc.height, &doc.layers, &doc.cels, {}, "", std::nullopt, 0};
  for (const FrameP& f : doc.frames) top.at.push_back(Where{f->id, nullptr});
  expandAll(ex, std::move(top));
  Document out = doc;
  out.layers = std::move(ex.layers);
  out.cels = std::move(ex.cels);
  out.clips.clear();
  return out;
}

bool documentHasParts(const Document& doc) { return !reachableClips(doc, doc.layers).empty(); }

std::vector<std::string> layersInsideBakedParts(const std::vector<PsdPartRow>& rows, const PsdPartModes& modeOf) {
  std::vector<std::string> out;
  // Per depth on the current chain: whether that row blocks what lies below it.
  std::vector<std::pair<int, bool>> chain;
  for (const PsdPartRow& row : rows) {
    while (!chain.empty() && chain.back().first >= row.depth) chain.pop_back();
    const bool inside = !chain.empty() && chain.back().second;
    if (inside) out.push_back(row.id);
    const bool baked = modeOf && modeOf(row.id) == "bake";
    chain.push_back({row.depth, inside || baked});
  }
  return out;
}

}  // namespace dad
