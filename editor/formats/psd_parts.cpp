// Parts turned into plain layers for export: a baked part becomes one image layer, an
// exploded part a group of its own layers, nested parts expanded by the same rules.

#include <algorithm>
#include <unordered_map>

#include "editor/core/clip_view.h"
#include "editor/core/parts_graph.h"
#include "editor/core/placement_timing.h"
#include "editor/core/placements.h"
#include "editor/formats/psd_writer.h"

namespace dad {
namespace {

// Both conditions matter: a clip layer without a placement is handled like an ordinary layer, and
// callers may dereference `placement` only after this test.
bool isPlacement(const Layer& layer) { return layer.kind == LayerKind::Clip && layer.placement.has_value(); }

// One move of a part-size buffer into the canvas of the scope around it.
struct Step {
  // The offset is where the buffer lands; width and height are the size of the canvas it lands on,
  // not of the buffer.
  int dx = 0;
  int dy = 0;
  int width = 0;
  int height = 0;
  std::optional<std::string> tile;
};

// Where a scope stands at one document frame: its own frame and the steps outward.
struct Where {
  // This is a frame of the scope's own view, which inside a part differs from the document frame
  // being filled.
  std::string frameId;
  std::vector<Step> steps;  // innermost first
};

struct Scope {
  // Not owned. For a part it points at a local of expandPlacement, which stays alive while the
  // inner scope is expanded.
  const Document* view = nullptr;
  // Indexed like the document's frames; an empty entry means the scope shows nothing on that
  // frame.
  std::vector<std::optional<Where>> at;  // per document frame
  std::vector<std::string> clipChain;    // parts being expanded around this scope
  std::string prefix;                    // "" or "{placement id}/..."
  std::optional<std::string> rootParent;  // parent of layers that have none
};

struct StoredImage {
  std::string imageId;
  PixelsPtr pixels;
};

// What the recursion gathers: layers in output order and their cels. The document and the mode
// function are held by reference and must outlive it.
struct Expansion {
  const Document& doc;
  const PsdPartModes& modeOf;
  std::vector<LayerP> layers;
  CelMap cels;
  int imageCount = 0;
  // Layer id, then content hash, then the images that share that hash.
  std::unordered_map<std::string, std::unordered_map<std::uint32_t, std::vector<StoredImage>>> images;
};

// 32-bit FNV-1a, relying on unsigned wraparound. It only narrows the search in addCel, so a
// collision costs an extra comparison and nothing else.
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

// Carries a buffer outward one canvas at a time. Width and height begin as the size of `inner` and
// take each canvas's size in turn, so the steps must run innermost first. Two untiled steps of
// (10, 5) and (3, 0) move the pixels by (13, 5) in all.
Pixels toDocument(const Pixels& inner, int width, int height, const std::vector<Step>& steps) {
  Pixels buf = inner;
  for (const Step& s : steps) {
    Pixels canvas(pixelCount(s.width, s.height), 0);
    blitWithOffset(canvas, s.width, s.height, buf, width, height, s.dx, s.dy, s.tile);
    buf = std::move(canvas);
    width = s.width;
    height = s.height;
  }
  return buf;
}

// Stores the frame's pixels, sharing one image among equal contents of the layer.
void addCel(Expansion& ex, const std::string& layerId, const std::string& frameId, Pixels pixels) {
  // No cel is stored for an empty picture; the exporter reads a missing cel as transparent.
  if (allZero(pixels)) return;
  auto& bucket = ex.images[layerId][fnv1a(pixels)];
  for (const StoredImage& stored : bucket) {
    // Equal hashes do not prove equal pixels, so the contents are compared in full.
    if (*stored.pixels == pixels) {
      ex.cels.set(celKey(layerId, frameId),
                  std::make_shared<Cel>(Cel{layerId, frameId, stored.imageId, stored.pixels}));
      return;
    }
  }
  // The counter runs across all layers, so each new image gets its own id. Sharing that id among
  // equal frames is what lets distinctImages put them into one record.
  StoredImage made{"export-part-image-" + std::to_string(++ex.imageCount),
                   std::make_shared<Pixels>(std::move(pixels))};
  bucket.push_back(made);
  ex.cels.set(celKey(layerId, frameId), std::make_shared<Cel>(Cel{layerId, frameId, made.imageId, made.pixels}));
}

// Works on a copy, so the source layer stays as it was. With prefix "p/" and root parent "p",
// layer "a" under "g" becomes "p/a" under "p/g", and a layer without a parent goes under "p".
LayerP mappedLayer(const Layer& layer, const Scope& scope, LayerKind kind) {
  auto out = std::make_shared<Layer>(layer);
  out->id = scope.prefix + layer.id;
  out->parentId = layer.parentId ? std::optional<std::string>(scope.prefix + *layer.parentId) : scope.rootParent;
  out->kind = kind;
  out->placement.reset();
  return out;
}

void expandScope(Expansion& ex, const Scope& scope);

// Ends in one of three ways: an image layer without added cels, one baked image layer, or a group
// whose contents come from a nested expandScope.
void expandPlacement(Expansion& ex, const Scope& scope, const Layer& layer) {
  const Placement& p = *layer.placement;
  const Document& view = *scope.view;
  const ClipP clip = findClip(view, p.clipId);
  // The chain holds only the parts around this scope. A part inside itself is stopped, while the
  // same part placed twice side by side is expanded both times.
  const bool cyclic = std::find(scope.clipChain.begin(), scope.clipChain.end(), p.clipId) != scope.clipChain.end();
  if (!clip || cyclic) {
    // The layer keeps its place in the order even though there is nothing to expand.
    ex.layers.push_back(mappedLayer(layer, scope, LayerKind::Image));
    return;
  }
  if (ex.modeOf(p.clipId) == "bake") {
    LayerP baked = mappedLayer(layer, scope, LayerKind::Image);
    ex.layers.push_back(baked);
    for (std::size_t i = 0; i < ex.doc.frames.size(); ++i) {
      if (!scope.at[i]) continue;
      // Pixels are asked for by the view's own layer and frame ids, then stored under the prefixed
      // layer id and the document's frame id.
      const PixelsRef pixels = placementPixelsFor(view, layer.id, scope.at[i]->frameId);
      if (!pixels) continue;
      addCel(ex, baked->id, ex.doc.frames[i]->id, toDocument(*pixels, view.width, view.height, scope.at[i]->steps));
    }
    return;
  }
  LayerP group = mappedLayer(layer, scope, LayerKind::Group);
  group->outline.reset();
  // The group goes in before its contents, so the list runs from outer to inner.
  ex.layers.push_back(group);
  const std::optional<Document> part = clipView(view, p.clipId);
  if (!part) return;
  // Ids grow with nesting: layer "a" in a part placed by "q", itself in a part placed by "p",
  // becomes "p/q/a". This keeps repeated uses of one part apart.
  Scope inner{&*part, {}, scope.clipChain, group->id + "/", group->id};
  inner.clipChain.push_back(p.clipId);
  for (std::size_t i = 0; i < ex.doc.frames.size(); ++i) {
    std::optional<Where> where;
    if (scope.at[i]) {
      const auto shown = placementFrame(p, view.frames, scope.at[i]->frameId, static_cast<int>(part->frames.size()));
      if (shown) {
        const PixelOffset off = placementOffset(p, shown->i, shown->k);
        Where w{part->frames[static_cast<std::size_t>(shown->frame)]->id, {}};
        w.steps.push_back({p.x + off.dx, p.y + off.dy, view.width, view.height,
                           scope.prefix.empty() ? view.tile : std::nullopt});
        w.steps.insert(w.steps.end(), scope.at[i]->steps.begin(), scope.at[i]->steps.end());
        where = std::move(w);
      }
    }
    // An entry is added even when the part does not show, or later entries would shift to the
    // wrong document frame.
    inner.at.push_back(std::move(where));
  }
  expandScope(ex, inner);
}

// Groups carry no pixels and need only new ids. Other kinds become image layers, with a cel for
// each document frame on which the part shows one.
void expandPartLayer(Expansion& ex, const Scope& scope, const Layer& layer) {
  if (layer.kind == LayerKind::Group) {
    ex.layers.push_back(mappedLayer(layer, scope, LayerKind::Group));
    return;
  }
  LayerP image = mappedLayer(layer, scope, LayerKind::Image);
  ex.layers.push_back(image);
  const Document& view = *scope.view;
  for (std::size_t i = 0; i < ex.doc.frames.size(); ++i) {
    if (!scope.at[i]) continue;
    const CelP cel = getCel(view, layer.id, scope.at[i]->frameId);
    if (!cel || !cel->pixels) continue;
    addCel(ex, image->id, ex.doc.frames[i]->id, toDocument(*cel->pixels, view.width, view.height, scope.at[i]->steps));
  }
}

// Recurses through expandPlacement. An empty prefix marks the document itself, whose ordinary
// layers are passed on as they are and keep the cels already copied into the expansion.
void expandScope(Expansion& ex, const Scope& scope) {
  for (const LayerP& layer : scope.view->layers) {
    if (isPlacement(*layer)) {
      expandPlacement(ex, scope, *layer);
    } else if (scope.prefix.empty()) {
      ex.layers.push_back(layer);
    } else {
      expandPartLayer(ex, scope, *layer);
    }
  }
}

}  // namespace

// The caller's map, matched by part name, comes before the clip's own setting. Only the exact
// value "bake" bakes; another value or none means "explode".
PsdPartModes partExportModes(const Document& doc,
                             const std::optional<std::vector<std::pair<std::string, std::string>>>& partsMap) {
  std::unordered_map<std::string, std::string> modes;
  for (const ClipP& clip : doc.clips) {
    std::optional<std::string> mode;
    if (partsMap) {
      for (const auto& [name, value] : *partsMap) {
        // The search does not stop at a match, so the last entry for a repeated name wins.
        if (name == clip->name) mode = value;
      }
    }
    if (!mode) mode = clip->exportMode;
    modes[clip->id] = mode == "bake" ? "bake" : "explode";
  }
  // The table moves into the function, which can therefore be used after `doc` is gone.
  return [modes = std::move(modes)](const std::string& id) {
    auto it = modes.find(id);
    return it == modes.end() ? std::string("explode") : it->second;
  };
}

Document expandPartsForExport(const Document& doc, const PsdPartModes& modeOf) {
  const bool any = std::any_of(doc.layers.begin(), doc.layers.end(), [](const LayerP& l) { return isPlacement(*l); });
  // Looking at the document's own layers is enough, since a placement inside a part is reached
  // only through one of these.
  if (!any) return doc;
  // Calling an empty std::function throws, so a default replaces it. The local must outlive the
  // expansion, which refers to it.
  const PsdPartModes modes = modeOf ? modeOf : PsdPartModes([](const std::string&) { return std::string("explode"); });
  Expansion ex{doc, modes, {}, doc.cels, 0, {}};
  // In the outermost scope each frame stands for itself with no steps, and the empty prefix leaves
  // ids unchanged.
  Scope top{&doc, {}, {}, "", std::nullopt};
  for (const FrameP& f : doc.frames) top.at.push_back(Where{f->id, {}});
  expandScope(ex, top);
  Document out = doc;
  out.layers = std::move(ex.layers);
  out.cels = std::move(ex.cels);
  // The placements have become plain layers, so none refers to a clip any longer.
  out.clips.clear();
  return out;
}

bool documentHasParts(const Document& doc) { return !reachableClips(doc, doc.layers).empty(); }

// Rows must come depth first. With A baked at depth 0, B at 1, C at 2 and D at 0, the answer is B
// and C; A itself is not listed.
std::vector<std::string> layersInsideBakedParts(const std::vector<PsdPartRow>& rows, const PsdPartModes& modeOf) {
  std::vector<std::string> out;
  // Per depth on the current chain: whether that row blocks what lies below it.
  std::vector<std::pair<int, bool>> chain;
  for (const PsdPartRow& row : rows) {
    while (!chain.empty() && chain.back().first >= row.depth) chain.pop_back();
    const bool inside = !chain.empty() && chain.back().second;
    if (inside) out.push_back(row.id);
    const bool baked = modeOf && modeOf(row.id) == "bake";
    // Blocking is inherited, so a row under a baked part passes it on even when its own mode is
    // "explode".
    chain.push_back({row.depth, inside || baked});
  }
  return out;
}

}  // namespace dad
