/*
 * Builds an indexed document from a tree of true-colour nodes, in two walks with the palette made
 * in between. The first walk gathers the distinct buffers of all frames, and buildImportPalette
 * chooses one palette for them together. The second creates layers and cels, turning a buffer into
 * indices when it is first met. The map `stored` links the walks: cels that use the same buffer
 * share one image id and one set of pixels.
 */
#include "editor/formats/import/imported_document.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "editor/core/model/labels.h"
#include "editor/core/values/js_value.h"

namespace dad {
namespace {

// A node without frame buffers shows its single picture in every frame. Once it has them they
// decide alone: a missing or null entry gives null, with no fall back to `rgba`. The pointer leads
// into the node, so it is good only as long as the tree.
const RgbaBuffer* frameBuffer(const ImportNode& node, std::size_t frame) {
  if (!node.rgbaFrames) return node.rgba ? &node.rgba : nullptr;
  if (frame >= node.rgbaFrames->size() || !(*node.rgbaFrames)[frame]) return nullptr;
  return &(*node.rgbaFrames)[frame];
}

// Depth first, parents before children, calling visit(node, parent index or -1).
template <class Visit>
void walk(const std::vector<ImportNode>& tree, Visit visit) {
  // The levels still being walked are kept in a vector, so deep nesting does not use up the call
  // stack.
  struct Open {
    const std::vector<ImportNode>* list;
    std::size_t next;
    int parent;
  };
  std::vector<Open> open{{&tree, 0, -1}};
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next == top.list->size()) {
      open.pop_back();
      continue;
    }
    // `top` is advanced before the push below, which may move the vector's elements and leave that
    // reference dangling. `node` belongs to the tree and is not affected.
    const ImportNode& node = (*top.list)[top.next++];
    const int self = visit(node, top.parent);
    if (node.group) open.push_back({&node.children, 0, self});
  }
}

double frameDuration(double ms) {
  // NaN would pass through clamp. Finite values are rounded, then limited: 3 becomes 10, 20000
  // becomes 10000.
  if (!std::isfinite(ms)) return 100;
  return std::clamp(jsRound(ms), 10.0, 10000.0);
}

bool isLabelColor(const std::string& text) {
  return std::find(labelColorValues.begin(), labelColorValues.end(), text) != labelColorValues.end();
}

struct StoredImage {
  std::string imageId;
  PixelsPtr pixels;
};

}  // namespace

ImportResult buildImportedDocument(int width, int height, const std::vector<ImportNode>& tree,
                                   ImportDocumentOptions options) {
  ImportResult result;
  result.report = std::move(options.report);
  std::vector<double> durations = std::move(options.frameDurationsMs);
  // A document gets at least one frame, even when the source names no durations.
  if (durations.empty()) durations.push_back(100);

  std::vector<const Pixels*> distinct;
  // Keyed by address, not content: equal pixels in two allocations become two images. The tree
  // holds the buffers during the call, so an address stands for one buffer throughout.
  std::map<const Pixels*, StoredImage> stored;
  walk(tree, [&](const ImportNode& node, int) {
    if (node.group) return 0;
    for (std::size_t f = 0; f < durations.size(); ++f) {
      const RgbaBuffer* buffer = frameBuffer(node, f);
      // `distinct` keeps the order of the walk. The map is sorted by address, which would make the
      // order of palette colours change from run to run.
      if (buffer && stored.emplace(buffer->get(), StoredImage{}).second) distinct.push_back(buffer->get());
    }
    return 0;
  });
  std::vector<RgbaSpan> spans;
  spans.reserve(distinct.size());
  for (const Pixels* p : distinct) spans.emplace_back(*p);
  ImportPalette palette = buildImportPalette(spans, options.quantize);
  if (!palette.ok) {
    // A fresh result, so the report gathered so far is not passed on with the failure.
    ImportResult failed = importFailure("tooManyColors");
    failed.colorCount = palette.colorCount;
    return failed;
  }
  result.report.insert(result.report.end(), palette.report.begin(), palette.report.end());

  Document doc;
  doc.width = width;
  doc.height = height;
  doc.palette->colors = palette.palette;
  for (double ms : durations) {
    auto frame = std::make_shared<Frame>();
    frame->id = newId("frame");
    frame->durationMs = frameDuration(ms);
    doc.frames.push_back(frame);
  }

  const std::size_t pixels = pixelCount(width, height);
  bool anyImage = false;
  walk(tree, [&](const ImportNode& node, int parent) {
    auto layer = std::make_shared<Layer>();
    layer->id = newId("layer");
    layer->name = node.name;
    layer->visible = node.visible;
    layer->opacity = clampImportOpacity(node.opacity, node.name, result.report);
    // A label that is not one of the known colours is dropped, with no entry in the report.
    if (node.label && isLabelColor(*node.label)) layer->label = node.label;
    layer->clipped = node.clipped;
    // Parents are visited first and the visitor returns the layer's position, so this index
    // already exists in doc.layers.
    if (parent >= 0) layer->parentId = doc.layers[static_cast<std::size_t>(parent)]->id;
    const int self = static_cast<int>(doc.layers.size());
    doc.layers.push_back(layer);
    if (node.group) {
      layer->kind = LayerKind::Group;
      layer->collapsed = node.collapsed;
      return self;
    }
    anyImage = true;
    for (std::size_t f = 0; f < doc.frames.size(); ++f) {
      const RgbaBuffer* buffer = frameBuffer(node, f);
      if (!buffer) continue;
      StoredImage& image = stored[buffer->get()];
      // Null pixels mark a buffer not converted yet. The first cel that needs it fills in pixels
      // and id, and later cels reuse them.
      if (!image.pixels) {
        image.pixels = std::make_shared<Pixels>(rgbaToIndices(**buffer, pixels, palette));
        image.imageId = newId("image");
      }
      const std::string& frameId = doc.frames[f]->id;
      doc.cels.set(celKey(layer->id, frameId),
                   std::make_shared<Cel>(Cel{layer->id, frameId, image.imageId, image.pixels}));
    }
    return self;
  });
  // An empty tree, or one of groups only, still gets a layer to draw on, with a cel in every
  // frame. A layer node without any buffer counts as an image here, so it prevents this.
  if (!anyImage) {
    auto layer = std::make_shared<Layer>();
    layer->id = newId("layer");
    layer->name = "Layer 1";
    doc.layers.push_back(layer);
    for (const FrameP& frame : doc.frames) {
      doc.cels.set(celKey(layer->id, frame->id), newCel(layer->id, frame->id, newPixels(width, height)));
    }
  }
  result.ok = true;
  result.doc = std::move(doc);
  return result;
}

}  // namespace dad
