// The layer records of a document: at one frame, or as a frame animation where each
// layer carries the frames it shows on.

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "editor/core/model/labels.h"
#include "editor/formats/psd/psd_writer.h"

namespace dad {
namespace {

PsdImage transparentCanvas(const Document& doc) {
  return {doc.width, doc.height, Pixels(pixelCount(doc.width, doc.height) * 4, 0)};
}

PsdImage rgbaOf(const Document& doc, const Pixels& indices) {
  PsdImage image = transparentCanvas(doc);
  const std::size_t count = std::min(indices.size(), image.data.size() / 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t index = indices[i];
    if (index == 0 || !doc.palette || index >= doc.palette->colors.size()) continue;
    const Color c = doc.palette->colors[index];
    image.data[i * 4] = static_cast<std::uint8_t>(c >> 24);
    image.data[i * 4 + 1] = static_cast<std::uint8_t>(c >> 16);
    image.data[i * 4 + 2] = static_cast<std::uint8_t>(c >> 8);
    image.data[i * 4 + 3] = static_cast<std::uint8_t>(c);
  }
  return image;
}

bool isBlank(const CelP& cel) {
  if (!cel || !cel->pixels) return true;
  for (std::uint8_t v : *cel->pixels) {
    if (v != 0) return false;
  }
  return true;
}

// A layer whose parent does not exist is listed at the top level rather than lost.
std::vector<LayerP> topLayers(const Document& doc) {
  std::unordered_set<std::string> ids;
  for (const LayerP& l : doc.layers) ids.insert(l->id);
  std::vector<LayerP> out;
  for (const LayerP& l : doc.layers) {
    if (!l->parentId || !ids.count(*l->parentId)) out.push_back(l);
  }
  return out;
}

// The layers under each parent id, in document order.
using ChildIndex = std::unordered_map<std::string, std::vector<LayerP>>;

ChildIndex childIndex(const Document& doc) {
  ChildIndex out;
  for (const LayerP& l : doc.layers) {
    if (l->parentId) out[*l->parentId].push_back(l);
  }
  return out;
}

// Label, clipping and opacity, shared by image and group records.
void setLooks(PsdLayerRecord& rec, const Layer& layer) {
  rec.opacity = layer.opacity;
  if (layer.label) {
    if (auto key = labelForColor(*layer.label)) rec.layerColor = std::string(*key);
  }
  if (layer.clipped) rec.clipping = true;
}

PsdLayerRecord imageRecord(const Layer& layer, PsdImage image) {
  PsdLayerRecord rec;
  rec.name = layer.name;
  rec.hidden = !layer.visible;
  setLooks(rec, layer);
  rec.left = 0;
  rec.top = 0;
  rec.imageData = std::move(image);
  return rec;
}

PsdLayerRecord groupRecord(const Layer& layer, std::vector<PsdLayerRecord> children) {
  PsdLayerRecord rec;
  rec.name = layer.name;
  rec.hidden = !layer.visible;
  setLooks(rec, layer);
  rec.opened = !layer.collapsed;
  rec.children = std::move(children);
  return rec;
}

using LeafRecord = std::function<PsdLayerRecord(const Layer&)>;
using GroupRecord = std::function<PsdLayerRecord(const Layer&, std::vector<PsdLayerRecord>)>;

// A group whose records are still being collected.
struct OpenGroup {
  const Layer* group = nullptr;  // null for the top level
  const std::vector<LayerP>* layers = nullptr;
  std::size_t next = 0;
  std::vector<PsdLayerRecord> records;
};

// The top-level layers in document order, each group with its child layers by the same
// rule, each layer once. Open groups sit on a stack of their own: a file can nest
// groups without limit.
std::vector<PsdLayerRecord> layerTree(const Document& doc, const LeafRecord& leaf, const GroupRecord& group) {
  const ChildIndex children = childIndex(doc);
  const std::vector<LayerP> top = topLayers(doc);
  const std::vector<LayerP> none;
  std::unordered_set<std::string> visited;
  std::vector<OpenGroup> open;
  open.push_back({nullptr, &top, 0, {}});
  for (;;) {
    OpenGroup& current = open.back();
    if (current.next == current.layers->size()) {
      if (open.size() == 1) return std::move(current.records);
      PsdLayerRecord rec = group(*current.group, std::move(current.records));
      open.pop_back();
      open.back().records.push_back(std::move(rec));
      continue;
    }
    const LayerP& layer = (*current.layers)[current.next++];
    if (!visited.insert(layer->id).second) continue;
    if (layer->kind != LayerKind::Group) {
      current.records.push_back(leaf(*layer));
      continue;
    }
    auto it = children.find(layer->id);
    open.push_back({layer.get(), it == children.end() ? &none : &it->second, 0, {}});
  }
}

std::vector<PsdAnimationFrame> framesEnabled(const std::vector<std::uint32_t>& numbers,
                                             const std::function<bool(std::uint32_t)>& on) {
  std::vector<PsdAnimationFrame> out;
  for (std::uint32_t n : numbers) out.push_back({{n}, on(n)});
  return out;
}

struct DistinctImage {
  std::string imageId;
  Pixels pixels;
  std::vector<std::uint32_t> frames;

  bool shows(std::uint32_t n) const {
    for (std::uint32_t f : frames) {
      if (f == n) return true;
    }
    return false;
  }
};

std::vector<DistinctImage> distinctImages(const Document& doc, const Layer& layer,
                                          const std::vector<std::uint32_t>& numbers) {
  std::vector<DistinctImage> out;
  for (std::size_t i = 0; i < doc.frames.size() && i < numbers.size(); ++i) {
    const CelP cel = getCel(doc, layer.id, doc.frames[i]->id);
    if (isBlank(cel)) continue;
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const DistinctImage& d) { return d.imageId == cel->imageId; });
    if (it == out.end()) {
      out.push_back({cel->imageId, *cel->pixels, {}});
      it = out.end() - 1;
    }
    it->frames.push_back(numbers[i]);
  }
  return out;
}

PsdLayerRecord animatedImageLayer(const Document& doc, const Layer& layer,
                                  const std::vector<std::uint32_t>& numbers) {
  const std::vector<DistinctImage> images = distinctImages(doc, layer, numbers);
  const std::uint32_t first = numbers.empty() ? 1 : numbers.front();
  if (images.size() <= 1) {
    PsdLayerRecord rec = imageRecord(layer, images.empty() ? transparentCanvas(doc) : rgbaOf(doc, images[0].pixels));
    const DistinctImage none;
    const DistinctImage& shown = images.empty() ? none : images[0];
    rec.hidden = !layer.visible || !shown.shows(first);
    rec.animationFrames = framesEnabled(numbers, [&](std::uint32_t n) { return shown.shows(n); });
    return rec;
  }
  std::vector<PsdLayerRecord> children;
  for (std::size_t k = 0; k < images.size(); ++k) {
    PsdLayerRecord child;
    child.name = layer.name + " " + std::to_string(k + 1);
    child.hidden = !images[k].shows(first);
    child.left = 0;
    child.top = 0;
    child.imageData = rgbaOf(doc, images[k].pixels);
    child.animationFrames = framesEnabled(numbers, [&](std::uint32_t n) { return images[k].shows(n); });
    children.push_back(std::move(child));
  }
  PsdLayerRecord rec = groupRecord(layer, std::move(children));
  rec.opened = false;
  rec.animationFrames = framesEnabled(numbers, [&](std::uint32_t) { return layer.visible; });
  return rec;
}

}  // namespace

PsdLayerRecord::~PsdLayerRecord() {
  if (!children || children->empty()) return;
  std::vector<PsdLayerRecord> pending = std::move(*children);
  children.reset();
  while (!pending.empty()) {
    PsdLayerRecord last = std::move(pending.back());
    pending.pop_back();
    if (!last.children) continue;
    for (PsdLayerRecord& child : *last.children) pending.push_back(std::move(child));
    last.children.reset();
  }
}

PsdImage psdLayerImageAt(const Document& doc, const Layer& layer, const std::string& frameId) {
  const CelP cel = getCel(doc, layer.id, frameId);
  if (!cel || !cel->pixels) return transparentCanvas(doc);
  return rgbaOf(doc, *cel->pixels);
}

std::vector<PsdLayerRecord> psdLayerTreeAtFrame(const Document& doc, const std::string& frameId) {
  return layerTree(
      doc, [&](const Layer& layer) { return imageRecord(layer, psdLayerImageAt(doc, layer, frameId)); },
      [](const Layer& layer, std::vector<PsdLayerRecord> children) {
        return groupRecord(layer, std::move(children));
      });
}

std::vector<PsdLayerRecord> psdAnimatedLayerTree(const Document& doc,
                                                 const std::vector<std::uint32_t>& frameNumbers) {
  return layerTree(
      doc, [&](const Layer& layer) { return animatedImageLayer(doc, layer, frameNumbers); },
      [&](const Layer& layer, std::vector<PsdLayerRecord> children) {
        PsdLayerRecord rec = groupRecord(layer, std::move(children));
        rec.animationFrames = framesEnabled(frameNumbers, [&](std::uint32_t) { return layer.visible; });
        return rec;
      });
}

void assignPsdLayerIds(std::vector<PsdLayerRecord>& records) {
  // Pre-order with a stack of (list, next position), for the same reason as above.
  std::vector<std::pair<std::vector<PsdLayerRecord>*, std::size_t>> open{{&records, 0}};
  std::uint32_t next = 1;
  while (!open.empty()) {
    auto& [list, at] = open.back();
    if (at == list->size()) {
      open.pop_back();
      continue;
    }
    PsdLayerRecord& rec = (*list)[at++];
    rec.id = next++;
    if (rec.children) open.push_back({&*rec.children, 0});
  }
}

}  // namespace dad
