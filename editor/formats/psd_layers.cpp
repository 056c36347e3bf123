// The layer records of a document: at one frame, or as a frame animation where each
// layer carries the frames it shows on.

#include <algorithm>
#include <unordered_set>

#include "editor/core/labels.h"
#include "editor/formats/psd_writer.h"

namespace dad {
namespace {

PsdImage transparentCanvas(const Document& doc) {
  return {doc.width, doc.height, Pixels(pixelCount(doc.width, doc.height) * 4, 0)};
}

// Turns palette indices into RGBA over a transparent canvas. An index buffer shorter than the
// canvas leaves the remaining pixels transparent, and a longer one is cut off.
PsdImage rgbaOf(const Document& doc, const Pixels& indices) {
  PsdImage image = transparentCanvas(doc);
  const std::size_t count = std::min(indices.size(), image.data.size() / 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t index = indices[i];
    // Index 0, a missing palette and an index past its end all leave the pixel transparent.
    if (index == 0 || !doc.palette || index >= doc.palette->colors.size()) continue;
    const Color c = doc.palette->colors[index];
    // The colour is packed with red in the top byte and alpha in the lowest: 0xFF8000FF is written
    // as 255, 128, 0, 255.
    image.data[i * 4] = static_cast<std::uint8_t>(c >> 24);
    image.data[i * 4 + 1] = static_cast<std::uint8_t>(c >> 16);
    image.data[i * 4 + 2] = static_cast<std::uint8_t>(c >> 8);
    image.data[i * 4 + 3] = static_cast<std::uint8_t>(c);
  }
  return image;
}

// A missing cel, a cel without pixels and one holding only index 0 count alike. A false answer
// therefore also tells distinctImages that the cel and its pixels may be dereferenced.
bool isBlank(const CelP& cel) {
  if (!cel || !cel->pixels) return true;
  for (std::uint8_t v : *cel->pixels) {
    if (v != 0) return false;
  }
  return true;
}

// A layer whose parent does not exist is listed at the top level rather than lost.
std::vector<LayerP> topLayers(const Document& doc) {
  std::vector<LayerP> out;
  for (const LayerP& l : doc.layers) {
    if (!l->parentId || !findLayer(doc, *l->parentId)) out.push_back(l);
  }
  return out;
}

// Label, clipping and opacity, shared by image and group records.
void setLooks(PsdLayerRecord& rec, const Layer& layer) {
  rec.opacity = layer.opacity;
  if (layer.label) {
    // A label colour with no matching key leaves the record without a layer colour.
    if (auto key = labelForColor(*layer.label)) rec.layerColor = std::string(*key);
  }
  if (layer.clipped) rec.clipping = true;
}

PsdLayerRecord imageRecord(const Layer& layer, PsdImage image) {
  PsdLayerRecord rec;
  rec.name = layer.name;
  rec.hidden = !layer.visible;
  setLooks(rec, layer);
  // The image covers the whole canvas, so its corner is the canvas origin.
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

using Visited = std::unordered_set<std::string>;

// Builds the records depth first, keeping the order of `layers` at each level. `visited` is shared
// by the whole recursion, not kept per branch.
std::vector<PsdLayerRecord> treeAtFrame(const Document& doc, const std::vector<LayerP>& layers,
                                        const std::string& frameId, Visited& visited) {
  std::vector<PsdLayerRecord> out;
  for (const LayerP& layer : layers) {
    // An id seen before is skipped, so a layer is listed once and groups that contain each other
    // cannot recurse without end.
    if (!visited.insert(layer->id).second) continue;
    if (layer->kind == LayerKind::Group) {
      out.push_back(groupRecord(*layer, treeAtFrame(doc, childLayers(doc, layer->id), frameId, visited)));
    } else {
      out.push_back(imageRecord(*layer, psdLayerImageAt(doc, *layer, frameId)));
    }
  }
  return out;
}

// Gives one entry per number, including the frames where the layer is off. For numbers 1, 2, 3 and
// a test true only for 2, the entries are off, on, off.
std::vector<PsdAnimationFrame> framesEnabled(const std::vector<std::uint32_t>& numbers,
                                             const std::function<bool(std::uint32_t)>& on) {
  std::vector<PsdAnimationFrame> out;
  for (std::uint32_t n : numbers) out.push_back({{n}, on(n)});
  return out;
}

// One picture of a layer together with the numbers of the frames it shows on.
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

// Groups the layer's cels by image id, in order of first appearance; pixels are not compared.
// Images A, B, A on frames 1 to 3 give A with {1, 3} and B with {2}. A blank cel adds nothing, so
// on that frame none of the images shows.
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
      // Adding an element may move the vector's storage, so the iterator is taken again before
      // use.
      it = out.end() - 1;
    }
    it->frames.push_back(numbers[i]);
  }
  return out;
}

// A layer with at most one distinct image stays a single record that is switched on and off. With
// more, it becomes a group with one child per image, and the children's frame entries decide which
// image shows.
PsdLayerRecord animatedImageLayer(const Document& doc, const Layer& layer,
                                  const std::vector<std::uint32_t>& numbers) {
  const std::vector<DistinctImage> images = distinctImages(doc, layer, numbers);
  // The plain hidden flags below describe this first frame; 1 stands in when there are no numbers.
  const std::uint32_t first = numbers.empty() ? 1 : numbers.front();
  if (images.size() <= 1) {
    PsdLayerRecord rec = imageRecord(layer, images.empty() ? transparentCanvas(doc) : rgbaOf(doc, images[0].pixels));
    const DistinctImage none;
    // For a layer that is blank throughout, `none` lists no frames, so the record is hidden and
    // off in each entry. Both choices are named objects, so the reference binds without a copy.
    const DistinctImage& shown = images.empty() ? none : images[0];
    rec.hidden = !layer.visible || !shown.shows(first);
    rec.animationFrames = framesEnabled(numbers, [&](std::uint32_t n) { return shown.shows(n); });
    return rec;
  }
  std::vector<PsdLayerRecord> children;
  for (std::size_t k = 0; k < images.size(); ++k) {
    PsdLayerRecord child;
    child.name = layer.name + " " + std::to_string(k + 1);
    // The child carries only its own switching. The layer's visibility, opacity, label and
    // clipping go on the group around it, so they are not applied twice.
    child.hidden = !images[k].shows(first);
    child.left = 0;
    child.top = 0;
    child.imageData = rgbaOf(doc, images[k].pixels);
    child.animationFrames = framesEnabled(numbers, [&](std::uint32_t n) { return images[k].shows(n); });
    children.push_back(std::move(child));
  }
  PsdLayerRecord rec = groupRecord(layer, std::move(children));
  // Overrides the state groupRecord took from the layer: this group exists only in the export, so
  // it starts closed.
  rec.opened = false;
  // The group has the same state on each frame; changing the picture is left to its children.
  rec.animationFrames = framesEnabled(numbers, [&](std::uint32_t) { return layer.visible; });
  return rec;
}

// Follows the same walk and the same visited rule as treeAtFrame, but adds frame entries to the
// records.
std::vector<PsdLayerRecord> animatedTree(const Document& doc, const std::vector<LayerP>& layers,
                                         const std::vector<std::uint32_t>& numbers, Visited& visited) {
  std::vector<PsdLayerRecord> out;
  for (const LayerP& layer : layers) {
    if (!visited.insert(layer->id).second) continue;
    if (layer->kind == LayerKind::Group) {
      PsdLayerRecord rec = groupRecord(*layer, animatedTree(doc, childLayers(doc, layer->id), numbers, visited));
      rec.animationFrames = framesEnabled(numbers, [&](std::uint32_t) { return layer->visible; });
      out.push_back(std::move(rec));
    } else {
      out.push_back(animatedImageLayer(doc, *layer, numbers));
    }
  }
  return out;
}

// Returns the next free id, so numbering continues after a group's contents. A group with two
// children followed by a layer gets 1, then 2 and 3, then 4.
std::uint32_t numberFrom(std::vector<PsdLayerRecord>& records, std::uint32_t next) {
  for (PsdLayerRecord& rec : records) {
    rec.id = next++;
    if (rec.children) next = numberFrom(*rec.children, next);
  }
  return next;
}

}  // namespace

PsdImage psdLayerImageAt(const Document& doc, const Layer& layer, const std::string& frameId) {
  const CelP cel = getCel(doc, layer.id, frameId);
  if (!cel || !cel->pixels) return transparentCanvas(doc);
  return rgbaOf(doc, *cel->pixels);
}

std::vector<PsdLayerRecord> psdLayerTreeAtFrame(const Document& doc, const std::string& frameId) {
  // The set starts empty on each call, which lets frameGroups list the same layers again for each
  // frame.
  Visited visited;
  return treeAtFrame(doc, topLayers(doc), frameId, visited);
}

std::vector<PsdLayerRecord> psdAnimatedLayerTree(const Document& doc,
                                                 const std::vector<std::uint32_t>& frameNumbers) {
  Visited visited;
  return animatedTree(doc, topLayers(doc), frameNumbers, visited);
}

void assignPsdLayerIds(std::vector<PsdLayerRecord>& records) { numberFrom(records, 1); }

}  // namespace dad
